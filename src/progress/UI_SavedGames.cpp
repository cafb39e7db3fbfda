/*
 * Lists the player's cloud save slot in a popup and runs a callback once it is picked or created.
 * Show leaves the options and the callback in static fields, and OnEnable reads them when the
 * popup appears. The list arrives asynchronously: Refresh runs once with everything hidden and
 * again when the answer is in. Closing by the close button leaves the callback uncalled.
 */
#include "progress/UI_SavedGames.h"

#include <cstdio>

#include "core/KpUtil.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "progress/CloudSaveSystem.h"

// Both values must be in place before the event is sent, since no popup instance is at hand here
// to receive them.
void UI_SavedGames::Show(Options options, std::function<void()> picked) {
    pending_ = std::move(options);
    picked_ = std::move(picked);
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_SavedGames);
}

void UI_SavedGames::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    slotButton = binder.Get<UIButton>("SlotButton");
    slotNameLabel = binder.Get<UILabel>("SlotNameLabel");
    slotInfoLabel = binder.Get<UILabel>("SlotInfoLabel");
    emptyLabel = binder.Get<UILabel>("EmptyLabel");
    createButton = binder.Get<UIButton>("CreateButton");
    createLabel = binder.Get<UILabel>("CreateLabel");
    deleteButton = binder.Get<UIButton>("DeleteButton");
    deleteLabel = binder.Get<UILabel>("DeleteLabel");
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_SavedGames::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(slotButton, [this] { Pick(); });
    OnClick(createButton, [this] { Pick(); });
    OnClick(deleteButton, [this] {
        PlaySound("SFX_1");
        // Whatever the result, OnEnable starts over and asks for the list again, so the popup
        // shows what the service reports. The ComponentRef covers a popup destroyed before the
        // answer.
        OnlineServices::DeleteSavedGame(CloudSaveSystem::kSlotName, [self = ComponentRef<UI_SavedGames>(this)](bool) {
            if (UI_SavedGames* me = self.get()) me->OnEnable();
        });
    });
    OnClick(closeButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_SavedGames);  // cancelled: nothing happens
    });
}

void UI_SavedGames::OnEnable() {
    isOpen = true;
    listed_ = false;
    slots_.clear();
    KpUtil::SetText(titleLabel, pending_.title);
    SetCaption(createLabel, "cloud_0002");
    SetCaption(deleteLabel, "cloud_0003");
    Refresh();
    OnlineServices::ListSavedGames([self = ComponentRef<UI_SavedGames>(this)](bool ok, std::vector<SavedGameHandle> all) {
        UI_SavedGames* me = self.get();
        if (!me) return;
        // Set on failure too: the popup then counts as listed but empty, and shows the empty text
        // and, if allowed, the create button.
        me->listed_ = true;
        if (ok)
            for (SavedGameHandle& h : all)
                if (h.name == CloudSaveSystem::kSlotName && static_cast<int>(me->slots_.size()) < me->pending_.maxListed)
                    me->slots_.push_back(std::move(h));
        me->Refresh();
    });
}

void UI_SavedGames::OnDisable() { isOpen = false; }

std::string UI_SavedGames::PlayTimeText(int64_t ms) {
    const int64_t s = ms / 1000;
    char text[32];
    // 3909000 ms is 3909 s: 3909 / 3600 = 1, 65 % 60 = 5 and 3909 % 60 = 9, giving "1:05:09".
    // Hours are not wrapped into days.
    std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                  static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60));
    return text;
}

void UI_SavedGames::Refresh() {
    const bool hasSlot = !slots_.empty();
    if (slotButton) slotButton->gameObject().SetActive(listed_ && hasSlot);
    if (createButton) createButton->gameObject().SetActive(listed_ && !hasSlot && pending_.allowCreate);
    if (deleteButton) deleteButton->gameObject().SetActive(listed_ && hasSlot && pending_.allowDelete);
    if (hasSlot) {
        const SavedGameHandle& h = slots_.front();
        KpUtil::SetText(slotNameLabel, h.name);
        // "2026-12-24T02:41:39.000Z" → "2026-12-24 02:41"
        std::string date = h.modified.substr(0, 16);
        // A shorter or empty date has no separator at index 10 and is shown as it is.
        if (date.size() > 10) date[10] = ' ';
        KpUtil::SetText(slotInfoLabel, Caption("cloud_0001") + " " + PlayTimeText(h.playTimeMs) + "   " + date);
    }
    KpUtil::SetText(emptyLabel, listed_ && !hasSlot ? Caption("cloud_0004") : "");
}

void UI_SavedGames::Pick() {
    PlaySound("SFX_1");
    RequestClose(PrefabName::UI_SavedGames);
    // Runs a copy, so a callback that calls Show again may replace picked_ without destroying the
    // function being executed.
    if (auto picked = picked_) picked();
}

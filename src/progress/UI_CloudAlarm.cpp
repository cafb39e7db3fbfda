/*
 * Confirms a cloud save or load and hands it to the game service. An alarm event picks the
 * direction and the texts, and the confirm button then acts on the direction remembered in
 * AlarmType. The screen hears these events only while enabled, so it must be opened before the
 * alarm is sent.
 */
#include "progress/UI_CloudAlarm.h"

#include "core/KpUtil.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "progress/CloudSaveSystem.h"
#include "services/GameServiceManager.h"

void UI_CloudAlarm::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    bodyLabel = binder.Get<UILabel>("BodyLabel");
    confirmLabel = binder.Get<UILabel>("ConfirmLabel");
    backLabel = binder.Get<UILabel>("BackLabel");
    confirmButton = binder.Get<UIButton>("ConfirmButton");
    backButton = binder.Get<UIButton>("BackButton");
    cloudIcon = binder.Get<UISprite>("CloudIcon");
}

void UI_CloudAlarm::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(confirmButton, [this] { OnConfirm(); });
    OnClick(backButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_CloudAlarm);
    });
}

void UI_CloudAlarm::OnEnable() {
    RegisterGameEvent(GameEventType::ViewAlarm_CloudSave);
    RegisterGameEvent(GameEventType::ViewAlarm_CloudLoad);
    RegisterGameEvent(GameEventType::Cloud_DONE);
}

void UI_CloudAlarm::OnDisable() { UnregisterGameEvent(nullptr); }

void UI_CloudAlarm::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ViewAlarm_CloudSave: SetTexts(Alarm::Save); break;
        case GameEventType::ViewAlarm_CloudLoad: SetTexts(Alarm::Load); break;
        // Once the cloud work is done, only the back button's caption changes; the next alarm sets
        // it back.
        case GameEventType::Cloud_DONE: SetCaption(backLabel, "btn_0023"); break;
        default: break;
    }
}

void UI_CloudAlarm::SetTexts(Alarm alarm) {
    AlarmType = alarm;
    SetCaption(titleLabel, "warning_0014");
    SetCaption(backLabel, "btn_0002");
    const bool saving = alarm == Alarm::Save;
    SetCaption(confirmLabel, saving ? "btn_0020" : "btn_0021");
    SetCaption(bodyLabel, saving ? "warning_0019" : "warning_0020");
    if (cloudIcon) cloudIcon->SetSpriteName(saving ? "icon_cloud_up" : "icon_cloud_down");
}

void UI_CloudAlarm::OnConfirm() {
    // Until a first alarm has arrived there is no direction to act on, so the click does nothing,
    // not even a sound.
    if (AlarmType == Alarm::None) return;
    PlaySound("SFX_1");
    const bool saving = AlarmType == Alarm::Save;
    // The answer can come after this screen is destroyed, so the callback holds a checked
    // reference instead of a raw pointer. The failure alert is raised even if the screen is gone;
    // success needs nothing here.
    ComponentRef<UI_CloudAlarm> self(this);
    auto failed = [self, saving](bool ok) {
        if (ok) return;
        UI_CloudAlarm* me = self.get();
        if (me) SetCaption(me->backLabel, "btn_0023");
        GameServiceManager::Alert(saving ? "warning_0017" : "warning_0018");
    };
    if (saving) GameServiceManager::Instance()->SaveCloud(failed);
    else GameServiceManager::Instance()->LoadCloud(failed);
}

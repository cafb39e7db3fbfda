/*
 * Runs one dialog in two modes: it shows a link code with its remaining time, or takes a typed
 * code and links this device to that code's player. Show stores the mode before opening the
 * screen, and OnEnable copies it and resets what the last visit left. The Return key and the
 * confirm button meet in Confirm, which drops a press while a request is out. Answers come back
 * through callbacks holding a ComponentRef, so they check that the screen still exists before
 * touching it.
 */
#include "progress/UI_DeviceLink.h"

#include <cmath>
#include <cstdio>

#include "core/KpUtil.h"
#include "core/LinkCodeText.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "services/GameServiceManager.h"

void UI_DeviceLink::Show(Mode mode) {
    // Set before the event goes out, because OnEnable takes the mode from here when the screen
    // opens.
    pending_ = mode;
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_DeviceLink);
}

void UI_DeviceLink::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    bodyLabel = binder.Get<UILabel>("BodyLabel");
    codeLabel = binder.Get<UILabel>("CodeLabel");
    infoLabel = binder.Get<UILabel>("InfoLabel");
    confirmLabel = binder.Get<UILabel>("ConfirmLabel");
    backLabel = binder.Get<UILabel>("BackLabel");
    confirmButton = binder.Get<UIButton>("ConfirmButton");
    backButton = binder.Get<UIButton>("BackButton");
}

void UI_DeviceLink::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(confirmButton, [this] {
        PlaySound("SFX_1");
        Confirm();
    });
    OnClick(backButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_DeviceLink);
    });
}

void UI_DeviceLink::OnEnable() {
    mode = pending_;
    typed.clear();
    shown = {};
    waiting = false;
    const bool showing = mode == Mode::ShowCode;
    SetCaption(titleLabel, showing ? "link_0003" : "link_0005");
    SetCaption(bodyLabel, showing ? "link_0004" : "link_0006");
    SetCaption(confirmLabel, showing ? "link_0014" : "link_0007");
    SetCaption(backLabel, showing ? "btn_0023" : "btn_0002");
    KpUtil::SetText(infoLabel, "");
    // Text input is asked for just in EnterCode mode, and OnDisable withdraws the request so that
    // it does not outlast the screen.
    Input::SetTextInputWanted(!showing);
    if (showing) {
        KpUtil::SetText(codeLabel, "…");
        RequestCode();
    } else {
        ShowTyped();
    }
}

void UI_DeviceLink::OnDisable() { Input::SetTextInputWanted(false); }

void UI_DeviceLink::Update() {
    if (mode == Mode::EnterCode) {
        if (!Input::TypedText().empty()) Type(Input::TypedText());
        if (Input::GetKeyDown(KeyCode::Backspace) && !typed.empty()) {
            typed.pop_back();
            ShowTyped();
        }
        if (Input::GetKeyDown(KeyCode::Return)) Confirm();
        return;
    }
    // No code yet, a failed request or a code already run out: there is nothing to count down, and
    // the message on the info label stays.
    if (shown.code.empty()) return;
    const double left = shownUntil - Time::realtimeSinceStartup();
    if (left > 0) {
        std::string text = Caption("link_0008");
        if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, TimeLeftText(left));
        KpUtil::SetText(infoLabel, text);
    } else {
        // Run out: the code is of no use any more, so it is not shown either.
        shown = {};
        KpUtil::SetText(codeLabel, "----");
        SetCaption(infoLabel, "link_0009");
    }
}

// Puts a hyphen in the middle and, if asked, marks the open places. With a kLength of 8, "ABC"
// becomes "ABC_-____" with blanks, and a full "ABCDEFGH" becomes "ABCD-EFGH".
std::string UI_DeviceLink::Formatted(const std::string& plain, bool withBlanks) {
    std::string out;
    for (size_t i = 0; i < LinkCodeText::kLength; ++i) {
        if (i == LinkCodeText::kLength / 2) out += '-';
        if (i < plain.size()) out += plain[i];
        else if (withBlanks) out += '_';
    }
    return out;
}

std::string UI_DeviceLink::TimeLeftText(double seconds) {
    // Rounded up so that "0:00" is not shown while time remains: 59.2 seconds count as 60 and read
    // "1:00", and 0.4 reads "0:01". A negative value counts as 0.
    const int whole = static_cast<int>(std::ceil(std::max(0.0, seconds)));
    char text[16];
    std::snprintf(text, sizeof text, "%d:%02d", whole / 60, whole % 60);
    return text;
}

// Keeps what CodeChar accepts, in the form it returns, where zero means refused. Characters past
// kLength are dropped, so typed never grows longer than a code.
void UI_DeviceLink::Type(const std::string& text) {
    for (char c : text)
        if (const char kept = LinkCodeText::CodeChar(c); kept && typed.size() < LinkCodeText::kLength) typed += kept;
    ShowTyped();
}

void UI_DeviceLink::ShowTyped() {
    KpUtil::SetText(codeLabel, Formatted(typed, true));
    if (typed.empty()) KpUtil::SetText(infoLabel, "");
}

void UI_DeviceLink::Confirm() {
    if (waiting) return;
    if (mode == Mode::ShowCode) return RequestCode();
    if (typed.size() < LinkCodeText::kLength) {
        SetCaption(infoLabel, "link_0010");
        return;
    }
    Link();
}

// Sets waiting and relies on OnCode to clear it, so each path has to end there: the answer to the
// code request, or a failed sign-in passed on as a failure. The sign-in callback holds its own
// copy of ask, because this function may have returned by the time it runs.
void UI_DeviceLink::RequestCode() {
    waiting = true;
    ComponentRef<UI_DeviceLink> self(this);
    auto ask = [self] {
        OnlineServices::RequestLinkCode([self](bool ok, LinkCode code) {
            if (UI_DeviceLink* me = self.get()) me->OnCode(ok, std::move(code));
        });
    };
    if (GameServiceManager::IsLogin()) return ask();
    // Signed in first, as the cloud buttons do.
    GameServiceManager::Instance()->Login([self, ask](bool ok) {
        if (ok) return ask();
        if (UI_DeviceLink* me = self.get()) me->OnCode(false, {});
    });
}

void UI_DeviceLink::OnCode(bool ok, LinkCode code) {
    waiting = false;
    // Success with an empty code is treated as a failure, as an empty shown.code is what tells
    // Update there is nothing to display.
    if (!ok || code.code.empty()) {
        shown = {};
        KpUtil::SetText(codeLabel, "----");
        SetCaption(infoLabel, "link_0011");
        return;
    }
    shown = std::move(code);
    // Kept as an end time on the clock Update reads: 600 valid seconds received at 100 end at 700,
    // so at 640.5 the label shows "1:00".
    shownUntil = Time::realtimeSinceStartup() + static_cast<double>(shown.validSeconds);
    KpUtil::SetText(codeLabel, Formatted(shown.code, false));
    LOG_INFO("link code shown for {} s", shown.validSeconds);
}

void UI_DeviceLink::Link() {
    waiting = true;
    SetCaption(infoLabel, "link_0015");
    ComponentRef<UI_DeviceLink> self(this);
    OnlineServices::LinkToPlayer(typed, [self](OnlineServices::LinkResult result) {
        UI_DeviceLink* me = self.get();
        // The check on me guards just the dialog's own state and widgets; the toasts, the success
        // message and the cloud dialog below go out even if the screen has gone in the meantime.
        if (me) me->waiting = false;
        switch (result) {
            case OnlineServices::LinkResult::Linked: {
                LOG_INFO("this device now belongs to player {}", OnlineServices::LocalUserName());
                std::string text = Caption("link_0012");
                if (const auto at = text.find("{0}"); at != std::string::npos)
                    text.replace(at, 3, OnlineServices::LocalUserName());
                KpUtil::SendGameEvent(GameEventType::ShowAlertMessage, nullptr, text);
                RequestClose(PrefabName::UI_DeviceLink);
                // The player's progress is in their cloud save: the load dialog asks before it
                // replaces this device's own (which is kept aside).
                KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_CloudAlarm);
                KpUtil::SendGameEvent(GameEventType::ViewAlarm_CloudLoad, nullptr);
                // Leaves before the clean-up at the end, which serves the unsuccessful attempts:
                // there the code is cleared and has to be typed again.
                return;
            }
            case OnlineServices::LinkResult::Refused: Toast("link_0013"); break;
            case OnlineServices::LinkResult::TooManyTries: Toast("link_0016"); break;
            case OnlineServices::LinkResult::Failed: Toast("link_0011"); break;
        }
        if (me) {
            me->typed.clear();
            me->ShowTyped();
            KpUtil::SetText(me->infoLabel, "");
        }
    });
}

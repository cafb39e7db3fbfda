/*
 * Shows one short message at a time on a plate sized to its text. The bus event and the direct
 * call both end in Present, which sets the text, measures it and plays the fade; only the event
 * path stops a running animation first.
 */
#include "progress/UI_AlertMessage.h"

#include <algorithm>

#include "core/KpUtil.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"

namespace {
constexpr float kPadding = 80.0f;   // UI units around the text inside the toast's plate
constexpr float kMaxWidth = 660.0f;
}  // namespace

void UI_AlertMessage::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    mAnimation = binder.Get<UIAnimation>("Notice");
    noticeBg = binder.Get<UIWidget>("Notice");
    noticeLabel = binder.Get<UILabel>("NoticeLabel");
}

void UI_AlertMessage::Awake() {
    UIMaster::Awake();
    RegisterGameEvent(GameEventType::ShowAlertMessage);
}

void UI_AlertMessage::OnDestroy() { UnregisterGameEvent(nullptr); }

void UI_AlertMessage::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type != GameEventType::ShowAlertMessage) return;
    if (mAnimation) mAnimation->Stop();
    Present(ge.ReadString());
}

void UI_AlertMessage::ShowMessage(const std::string& text) { Present(text); }

void UI_AlertMessage::Present(const std::string& text) {
    lastMessage = text;
    KpUtil::SetText(noticeLabel, text);
    // The plate follows the text, so short and long messages both look framed.
    if (noticeLabel && noticeBg) {
        // A printed width of 100 gives 180, raised to the minimum of 240; 600 gives 680, cut to
        // 660. The label's own width caps the measurement first.
        const float textWidth = std::min(noticeLabel->printedSize().x, noticeLabel->size.x);
        noticeBg->size.x = std::clamp(textWidth + kPadding, 240.0f, kMaxWidth);
    }
    if (mAnimation) mAnimation->Play("Notice_Item");
}

float UI_AlertMessage::visibility() const { return noticeBg ? noticeBg->color.a : 0.0f; }

/*
 * Rolls the credits by moving the clipping panel while its clip region shifts the opposite way, so
 * the visible window stays still and the names travel through it. Opening the screen puts the
 * panel back at its start and launches the scroll routine; disabling the screen stops that
 * routine, so two scrolls do not run over each other.
 */
#include "progress/UI_Credit.h"

#include <algorithm>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

void UI_Credit::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    nameWidget = binder.Get<UIWidget>("NameWidget");
    scrollViewPanel = binder.Get<UIPanel>("ScrollView");
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_Credit::Awake() {
    UIMaster::Awake();
    if (nameWidget) originPos = nameWidget->gameObject().localPosition;
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(closeButton, [] { RequestClose(PrefabName::UI_Credit); });
}

void UI_Credit::OnEnable() {
    PlaceScroll({}, 0.0f);
    SetCaption(titleLabel, "lobby_0010");
    StartRoutine(AutoScroll());
}

void UI_Credit::OnDisable() { StopAllRoutines(); }

// With a height of 2000 and an origin of (0, -300, 0) the panel ends at (0, 2600, 0). Without a
// name widget the height counts as 0.
Vec3 UI_Credit::ScrollTarget() const {
    const float height = nameWidget ? nameWidget->size.y : 0.0f;
    return {-2.0f * originPos.x, height - 2.0f * originPos.y, -2.0f * originPos.z};
}

void UI_Credit::PlaceScroll(Vec3 target, float t) {
    if (!scrollViewPanel) return;
    t = std::clamp(t, 0.0f, 1.0f);
    scrollViewPanel->gameObject().localPosition = target * t;
    scrollViewPanel->clipOffset = {0.0f, -(target.y * t)};
}

Routine UI_Credit::AutoScroll() {
    co_await Seconds{kStartDelay};
    if (nameWidget) nameWidget->gameObject().localPosition = originPos;
    const Vec3 target = ScrollTarget();
    float elapsed = 0.0f;
    for (;;) {
        PlaceScroll(target, elapsed / kScrollSeconds);
        if (elapsed >= kScrollSeconds) break;  // the last frame sits exactly on the target
        co_await NextFrame{};
        // The cap makes 19.99 plus a frame of 0.03 come to 20, not 20.02.
        elapsed = std::min(elapsed + Time::deltaTime(), kScrollSeconds);
    }
}

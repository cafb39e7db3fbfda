/*
 * Turns pointer calls into button behaviour: a press changes scale and look, a click runs the
 * handlers. Every change of state goes through ApplyLook, which works out colour and sprite afresh
 * from the enabled and pressed flags. The resting scale and sprite are remembered so that both can
 * be put back.
 */
#include "engine/ui/UIButton.h"

#include "engine/GameObject.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UIWidget.h"

void UIButton::Awake() {
    restScale_ = gameObject().localScale;
    // Pointer hits are found through colliders, so a button without one could never be pressed.
    if (!gameObject().GetComponent<UICollider>()) gameObject().AddComponent<UICollider>();
    // The look as built is the normal look.
    if (UIWidget* w = target()) {
        // Replaces the colour set on the button with the widget's. Alpha is fixed at 1 because
        // ApplyLook takes it from the widget.
        defaultColor = {w->color.r, w->color.g, w->color.b, 1.0f};
    }
    ApplyLook();
}

void UIButton::OnDisable() {
    // A button disabled while held is unsquashed here, so it does not come back at the pressed
    // scale.
    if (pressed_) gameObject().localScale = restScale_;
    pressed_ = false;
    ApplyLook();
}

UIWidget* UIButton::target() const { return tweenTarget ? tweenTarget : gameObject().GetComponent<UIWidget>(); }

void UIButton::SetEnabled(bool enabled) {
    isEnabled_ = enabled;
    ApplyLook();
}

void UIButton::SetHitVolume(bool on) {
    auto* col = gameObject().GetComponent<UICollider>();
    if (!col && on) col = gameObject().AddComponent<UICollider>();
    if (col) col->SetEnabled(on);
}

bool UIButton::hitVolume() const {
    const auto* col = gameObject().GetComponent<UICollider>();
    return col && col->enabled();
}

void UIButton::Click() {
    if (!isEnabled_ || !isActiveAndEnabled()) return;
    UIButton* previous = current_;
    // The earlier value is restored afterwards, so a handler that clicks another button gets
    // itself back as the current one.
    current_ = this;
    // Copy: a handler may add or clear handlers.
    const auto handlers = onClick;
    for (const auto& fn : handlers)
        if (fn) fn();
    current_ = previous;
}

void UIButton::OnUIPress(bool pressed) {
    if (!isEnabled_) return;
    // The resting scale is read anew at each press, as it may have changed since Awake. A repeated
    // press must not read it, or the squash would add up: 0.94 * 0.94.
    if (pressed && !pressed_) restScale_ = gameObject().localScale;
    pressed_ = pressed;
    gameObject().localScale = pressed ? restScale_ * pressedScale : restScale_;
    ApplyLook();
}

void UIButton::ApplyLook() {
    UIWidget* w = target();
    if (!w) return;
    Color c = !isEnabled_ ? disabledColor : pressed_ ? defaultColor * pressedColor : defaultColor;
    c.a = w->color.a;  // fades belong to tweens and panels, not to the button
    w->color = c;
    auto* s = dynamic_cast<UISprite*>(w);
    if (!s) return;
    // Swap to the pressed or disabled sprite and back to whatever was shown before.
    const std::string& want = !isEnabled_ ? disabledSprite : pressed_ ? pressedSprite : std::string();
    if (!want.empty()) {
        // Saved only on the first swap; going from pressed straight to disabled would otherwise
        // store the pressed sprite as the resting one.
        if (!swapped_) restSprite_ = s->spriteName;
        swapped_ = true;
        s->spriteName = want;
    } else if (swapped_) {
        s->spriteName = restSprite_;
        swapped_ = false;
    }
}

// Adds a collider along with the listener, since the object could not be hit without one.
UIEventListener* UIEventListener::Get(GameObject& object) {
    if (auto* l = object.GetComponent<UIEventListener>()) return l;
    if (!object.GetComponent<UICollider>()) object.AddComponent<UICollider>();
    return object.AddComponent<UIEventListener>();
}

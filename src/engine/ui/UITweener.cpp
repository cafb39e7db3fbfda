/*
 * Advances a linear factor between 0 and 1 each frame, eases it and hands the result to the
 * subclass, which writes a colour, alpha, position or scale on the object. The factor is kept
 * uneased, so easing never affects timing or the turn at an end. The Begin helpers start from the
 * object's present value and reuse a tween already on it.
 */
#include "engine/ui/UITweener.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIWidget.h"

namespace {
// Reusing the component makes a second Begin redirect the running tween, rather than leave two
// writing the same value.
template <typename T>
T* GetOrAdd(GameObject& o) {
    if (auto* t = o.GetComponent<T>()) return t;
    return o.AddComponent<T>();
}
}  // namespace

// Sine curves that keep 0 and 1 fixed. At t = 0.5, EaseIn gives about 0.29, EaseOut about 0.71 and
// EaseInOut 0.5.
float UITweener::Ease(float t) const {
    constexpr float kHalfPi = 1.57079632679f;
    switch (method) {
        case Method::Linear: return t;
        case Method::EaseIn: return 1.0f - std::cos(t * kHalfPi);
        case Method::EaseOut: return std::sin(t * kHalfPi);
        case Method::EaseInOut: return 0.5f - 0.5f * std::cos(t * 2.0f * kHalfPi);
    }
    return t;
}

void UITweener::Play(bool fwd) {
    direction_ = fwd ? 1.0f : -1.0f;
    SetEnabled(true);
}

void UITweener::ResetToBeginning() {
    // Reads the direction, so Play must come first: forward restarts at 0, reverse at 1.
    factor_ = direction_ > 0 ? 0.0f : 1.0f;
    delayLeft_ = delay;
    Sample(factor_);
}

void UITweener::Sample(float f) {
    factor_ = std::clamp(f, 0.0f, 1.0f);
    OnUpdate(Ease(factor_));
}

void UITweener::Update() {
    if (reducedMotion && style == Style::PingPong) {
        Sample(0.0f);
        return;
    }
    const float dt = ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    if (delayLeft_ > 0.0f) {
        delayLeft_ -= dt;
        // The frame that uses up the delay falls through and takes a full step.
        if (delayLeft_ > 0.0f) return;
    }
    const float length = reducedMotion ? duration * kReducedDurationFactor : duration;
    // A zero duration gives a step of 1, which reaches the end in a single update.
    const float step = length > 0.0f ? dt / length : 1.0f;
    float f = factor_ + step * direction_;
    bool finished = false;
    switch (style) {
        case Style::Once:
            if (f >= 1.0f || f <= 0.0f) {
                f = std::clamp(f, 0.0f, 1.0f);
                finished = true;
            }
            break;
        case Style::Loop:
            // Keeps the overshoot: 1.25 becomes 0.25, and -0.25 in reverse becomes 0.75.
            if (f > 1.0f || f < 0.0f) f -= std::floor(f);
            break;
        case Style::PingPong:
            if (f > 1.0f) {
                // Reflects the overshoot, so 1.2 becomes 0.8 and moves back from there.
                f = 2.0f - f;
                direction_ = -direction_;
            } else if (f < 0.0f) {
                f = -f;
                direction_ = -direction_;
            }
            break;
    }
    Sample(f);
    if (finished) {
        // Disabled before the callback runs, so a callback that calls Play leaves the tween
        // enabled.
        SetEnabled(false);
        if (onFinished) onFinished();
    }
}

Color TweenColor::value() const {
    const UIWidget* w = target ? target : gameObject().GetComponent<UIWidget>();
    return w ? w->color : Color::White();
}

void TweenColor::SetValue(Color c) {
    if (UIWidget* w = target ? target : gameObject().GetComponent<UIWidget>()) w->color = c;
}

void TweenColor::OnUpdate(float eased) { SetValue(Color::Lerp(from, to, eased)); }

void TweenAlpha::OnUpdate(float eased) {
    const float a = from + (to - from) * eased;
    // The widget takes precedence over the panel; Begin reads its start alpha in the same order.
    if (auto* w = gameObject().GetComponent<UIWidget>()) w->color.a = a;
    else if (auto* p = gameObject().GetComponent<UIPanel>()) p->alpha = a;
}

TweenAlpha* TweenAlpha::Begin(GameObject& o, float duration, float alpha) {
    auto* t = GetOrAdd<TweenAlpha>(o);
    if (auto* w = o.GetComponent<UIWidget>()) t->from = w->color.a;
    else if (auto* p = o.GetComponent<UIPanel>()) t->from = p->alpha;
    t->to = alpha;
    t->duration = duration;
    t->style = Style::Once;
    t->Play(true);
    // Samples factor 0, which writes back the value just read, so the fade starts without a jump.
    // A reused tween keeps its method, delay and onFinished.
    t->ResetToBeginning();
    return t;
}

void TweenPosition::OnUpdate(float eased) { gameObject().localPosition = Vec3::Lerp(from, to, eased); }

TweenPosition* TweenPosition::Begin(GameObject& o, float duration, Vec3 position) {
    auto* t = GetOrAdd<TweenPosition>(o);
    t->from = o.localPosition;
    t->to = position;
    t->duration = duration;
    t->style = Style::Once;
    t->Play(true);
    t->ResetToBeginning();
    return t;
}

void TweenScale::OnUpdate(float eased) { gameObject().localScale = Vec3::Lerp(from, to, eased); }

TweenScale* TweenScale::Begin(GameObject& o, float duration, Vec3 scale) {
    auto* t = GetOrAdd<TweenScale>(o);
    t->from = o.localScale;
    t->to = scale;
    t->duration = duration;
    t->style = Style::Once;
    t->Play(true);
    t->ResetToBeginning();
    return t;
}

#pragma once
// Tweens: a value moved from `from` to `to` over `duration` seconds while the component is enabled.
// Once tweens stop (and disable themselves) at the end; Loop starts over; PingPong goes back and
// forth for ever (glows). Real time by default, so UI keeps moving while the game is paused.
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

class UIWidget;

class UITweener : public Component {
public:
    enum class Style { Once, Loop, PingPong };
    enum class Method { Linear, EaseIn, EaseOut, EaseInOut };

    Style style = Style::Once;
    Method method = Method::Linear;
    float duration = 1.0f;      // seconds
    float delay = 0.0f;         // seconds before the first step
    bool ignoreTimeScale = true;
    std::function<void()> onFinished;

    // Reduced motion, for players who ask for less movement: tweens that run once or loop take
    // `kReducedDurationFactor` of their time, and back-and-forth pulses rest at their start.
    static inline bool reducedMotion = false;
    static constexpr float kReducedDurationFactor = 0.5f;

    void Update() override;
    void OnEnable() override { delayLeft_ = delay; }

    // Runs from the current point towards `to` (forward) or `from` (reverse).
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void Play(bool forward);
    // Back to the start of the current direction, applied at once.
    void ResetToBeginning();
    // Applies the value at `factor` (0 = from, 1 = to).
    void Sample(float factor);
    float factor() const { return factor_; }
    bool forward() const { return direction_ > 0; }

protected:
    virtual void OnUpdate(float eased) = 0;

private:
    float Ease(float t) const;
    float factor_ = 0.0f;
    float direction_ = 1.0f;
    float delayLeft_ = 0.0f;
};

// Colour of a widget (its own by default).
class TweenColor : public UITweener {
public:
    Color from = Color::White();
    Color to = Color::White();
    UIWidget* target = nullptr;
    Color value() const;
    void SetValue(Color c);

protected:
    void OnUpdate(float eased) override;
};

// Alpha of a widget, or of the panel when the object has no widget.
class TweenAlpha : public UITweener {
public:
    float from = 1.0f;
    float to = 1.0f;
    // Starts a fade of `object` to `alpha` from where it is now.
    static TweenAlpha* Begin(GameObject& object, float duration, float alpha);

protected:
    void OnUpdate(float eased) override;
};

// Local position.
class TweenPosition : public UITweener {
public:
    Vec3 from{};
    Vec3 to{};
    static TweenPosition* Begin(GameObject& object, float duration, Vec3 position);

protected:
    void OnUpdate(float eased) override;
};

// Local scale.
class TweenScale : public UITweener {
public:
    Vec3 from = Vec3::One();
    Vec3 to = Vec3::One();
    static TweenScale* Begin(GameObject& object, float duration, Vec3 scale);

protected:
    void OnUpdate(float eased) override;
};

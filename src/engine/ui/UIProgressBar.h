#pragma once
// A bar that shows `value` (0..1) on its foreground widget: a filled sprite shows that share of its
// picture, any other widget is resized to that share of its full width (keep its pivot on the left).
#include <functional>

#include "engine/Component.h"

class UIWidget;

class UIProgressBar : public Component {
public:
    UIWidget* foreground = nullptr;
    std::function<void(float)> onChange;

    float value() const { return value_; }
    void SetValue(float v);
    void Awake() override;

private:
    void Apply();
    float value_ = 1.0f;
    float fullWidth_ = -1.0f;  // the foreground's width at full value, taken when first needed
};

/*
 * Clamps the value, shows it on the foreground and then reports it if it changed.
 */
#include "engine/ui/UIProgressBar.h"

#include <algorithm>

#include "engine/ui/UISprite.h"

void UIProgressBar::Awake() { Apply(); }

void UIProgressBar::SetValue(float v) {
    v = std::clamp(v, 0.0f, 1.0f);
    const bool changed = v != value_;
    value_ = v;
    Apply();
    if (changed && onChange) onChange(value_);
}

void UIProgressBar::Apply() {
    if (!foreground) return;
    if (auto* s = dynamic_cast<UISprite*>(foreground); s && s->type == UISprite::Type::Filled) {
        s->fillAmount = value_;
        return;
    }
    // Must be read before the first resize, because afterwards the width is already a share of the
    // full one.
    if (fullWidth_ < 0.0f) fullWidth_ = foreground->size.x;
    foreground->size.x = fullWidth_ * value_;
}

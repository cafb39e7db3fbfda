#include "presentation/AccessibilityOptions.h"

#include "core/KpUtil.h"
#include "engine/ui/UITweener.h"

namespace AccessibilityOptions {

bool ReducedMotion() { return KpUtil::PlayerPrefs_Get(kReducedMotionKey, false); }

void SetReducedMotion(bool on) {
    KpUtil::PlayerPrefs_Set(kReducedMotionKey, on);
    UITweener::reducedMotion = on;
}

bool LargeHudText() { return KpUtil::PlayerPrefs_Get(kLargeHudTextKey, false); }

void SetLargeHudText(bool on) { KpUtil::PlayerPrefs_Set(kLargeHudTextKey, on); }

void Apply() { UITweener::reducedMotion = ReducedMotion(); }

}  // namespace AccessibilityOptions

#include "presentation/AccessibilityOptions.h"

#include "core/KpUtil.h"
#include "engine/ui/UITweener.h"

namespace AccessibilityOptions {

// The tweens hold the one live copy (loaded at boot by Apply), so a run asks no stored setting.
bool ReducedMotion() { return UITweener::reducedMotion; }

void SetReducedMotion(bool on) {
    KpUtil::PlayerPrefs_Set(kReducedMotionKey, on);
    UITweener::reducedMotion = on;
}

bool LargeHudText() { return KpUtil::PlayerPrefs_Get(kLargeHudTextKey, false); }

void SetLargeHudText(bool on) { KpUtil::PlayerPrefs_Set(kLargeHudTextKey, on); }

void Apply() { UITweener::reducedMotion = KpUtil::PlayerPrefs_Get(kReducedMotionKey, false); }

}  // namespace AccessibilityOptions

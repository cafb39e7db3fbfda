#pragma once
// Two switches of the settings screen for players who want a calmer or easier-to-read game, both
// off by default and stored like the sound switches:
// - reduced motion: tweens run in half the time, pulses and glows rest, the fever overlay stays off;
// - larger HUD text: the run's heads-up labels are drawn `kLargeHudTextScale` times bigger.
namespace AccessibilityOptions {
inline constexpr const char* kReducedMotionKey = "ReducedMotion_Status";
inline constexpr const char* kLargeHudTextKey = "LargeHudText_Status";
inline constexpr float kLargeHudTextScale = 1.25f;

bool ReducedMotion();
void SetReducedMotion(bool on);
bool LargeHudText();
void SetLargeHudText(bool on);
// Hands the stored reduced-motion switch to the engine's tweens (at boot, after the settings open).
void Apply();
}  // namespace AccessibilityOptions

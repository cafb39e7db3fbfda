#pragma once
// The one-time sign-in bonus chest, offered by the ranking and the settings screens alike: a
// signed-in player who has not had it gets one chest; a signed-out player is signed in first.
#include <functional>

#include "progress/GachaReward.h"

class Component;
class GameObject;

namespace LoginBonus {
// The sign-in button. Signed in: the bonus, once. Signed out: a sign-in (with the loading
// overlay); on success the button runs again, on failure the platform's alert. `screen` is the
// screen that asked: an answer arriving after it is gone gives nothing.
void Try(Component& screen, GachaReward::Display& display, GameObject* rewardContent);
// Claims the bonus when it is still unclaimed: the flag is set and the chest opens on `display`
// (shown under `rewardContent`). False when it was claimed before.
bool Give(GachaReward::Display& display, GameObject* rewardContent);
bool Claimed();
// The bonus badge shows while the bonus is unclaimed.
bool BadgeVisible();
// The sign-in button shows while the bonus is unclaimed and, once claimed, while signed out.
bool ButtonVisible();
// The caption of a failed sign-in: "warning_0002" on Android and the desktop, "warning_0001" on iOS.
const char* FailureCaption();
}  // namespace LoginBonus

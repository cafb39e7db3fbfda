#pragma once
// The rewarded ads of the meta-game screens (shop, upgrades, quests), one door to the ad facade:
// the screens ask for a placement and get whether the ad was watched to its end.
#include <functional>

#include "services/ADType.h"

namespace MetaAds {
// Starts the rewarded flow; `done(true)` only when the ad was shown and closed.
void ViewVideo(ADType placement, std::function<void(bool)> done);
// Seconds between two ads of the placement.
int GetChargeTimeSec(ADType placement);

// Screen tests answer the ads themselves; empty: the ad facade does.
inline std::function<void(ADType, std::function<void(bool)>)> scriptedAnswer;
}  // namespace MetaAds

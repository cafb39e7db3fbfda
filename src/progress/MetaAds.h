#pragma once
// The rewarded ads of the meta-game screens (shop, upgrades, quests), one door to the game's ad
// facade: the screens ask for a placement and get whether the ad was watched to its end.
#include <functional>

namespace MetaAds {
enum class Placement : int { Upgrade = 5, Quest = 6, Shop = 7, Upgrade_Gacha = 8 };

// Starts the rewarded flow; `done(true)` only when the ad was shown and closed.
void ViewVideo(Placement placement, std::function<void(bool)> done);
// Seconds between two ads of the placement.
int GetChargeTimeSec(Placement placement);

// Where ViewVideo goes; replaced by the ad facade at boot and by tests.
inline std::function<void(Placement, std::function<void(bool)>)> network;
}  // namespace MetaAds

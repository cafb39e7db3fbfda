#pragma once
// Lets screen templates carry the run's screens (revive offer, death scene, results).
void RegisterGameplayScreens();

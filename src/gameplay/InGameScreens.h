#pragma once
// The run's screens as template components: the HUD, the pause screen, the stage banner with its
// two triggers, and the tutorial. Called once at start-up, before any screen is built.
void RegisterInGameScreens();

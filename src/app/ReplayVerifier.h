#pragma once
// Plays a run replay again, headless, and says whether its outcome holds: the library face of
// `skyhop --verify-replay` (the online services link it to check a ranked score).
//
// What it needs of the process: the engine, the object world, the event bus and the game's
// managers are this process's singletons, so one verification runs at a time, on the thread
// that calls Verify, and nothing else may be running the engine meanwhile. The installed
// content folder (Paths::SetContentDir) must hold the tables the replay names. Nothing is
// written: the settings live in memory, no window, no audio device, no network.
// What it costs: a boot to the lobby (a few hundred ticks) and then the run's own ticks; see
// the README for the measured time. BootToLobby pays the boot once for many runs.
#include <string>

#include "app/RunReplay.h"

struct ReplayCheck {
    bool ok = false;
    std::string error;       // the replay could not be played (another version, other tables, …)
    std::string difference;  // the first figure that did not reproduce
    RunReplay::Outcome replayed;
    int64_t ticks = 0;       // ticks simulated, boot included
};

class ReplayVerifier {
public:
    static ReplayCheck Verify(const RunReplay& replay);

    // For a process that verifies many replays, each in a child forked from it: boots the headless
    // game to the lobby once (tables, templates, the lobby's climb), so a child pays only its run.
    // The booted game stays until LeaveLobby; Verify is refused meanwhile.
    static bool BootToLobby(std::string& error);
    // Plays `replay` from the booted lobby, its climb laid out again from the replay's seed the
    // way the game does after a late sign-in. Once per process: the run leaves the game at its end.
    static ReplayCheck VerifyFromLobby(const RunReplay& replay);
    static void LeaveLobby();
    // `skyhop --verify-replay FILE`: 0 when the outcome holds, 1 (and a line on stderr) when not.
    static int VerifyFile(const std::string& path);
};

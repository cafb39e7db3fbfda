#pragma once
// Command-line options of the game executable.
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

struct GameOptions {
    bool headless = false;     // no window; ticks of 1/60 s on a scripted clock
    bool offscreen = false;    // headless, but drawn into an image (for --screenshot)
    int frames = -1;           // stop after this many ticks; -1 runs until the window closes
    int displayHz = 60;        // headless: the display rate the scripted clock stands for
    std::optional<unsigned> stalls;  // headless: seed of random stalls between display frames
    bool vsync = true;         // a window presents at the display's rate
    std::string verifyReplay;  // a run replay to re-simulate headless; the exit code says if it holds
    std::optional<unsigned> seed;
    std::string dataDir;
    std::string contentDir;
    std::string screenshot;    // PNG written after the last frame
    std::string report;        // JSON report written after the last frame
    int width = 0, height = 0; // window or image size; 0 picks the default
    std::string lang;
    bool assetBundle = false;  // tables from the asset server instead of the installed folder
    std::string assetServer;   // "host:port" of the asset server; empty keeps the stored/built-in one
    std::string timeServer;    // "host[:port]" the clock syncs with; empty keeps the stored/built-in one
    std::string servicesServer;  // "host:port" of the online services; empty keeps the stored setting
    bool audio = true;
    std::string botRevive = "ad";  // the bot's answer to the revive offer: "ad", "coin" or "no"
    int runs = 0;                  // end after this many results screens; 0: no limit
    std::optional<bool> online;    // force the internet check's answer (--offline, --online)
    float adFill = 1.0f;           // share of ad loads the simulated network fills
    double clockOffset = 0.0;      // seconds added to the game and device clocks (a simulated day change)
    std::vector<int> focusLoss;    // frames on which the window loses focus (headless scripts)
    std::vector<int> focusGain;    // frames on which it gets it back
    std::vector<ScriptedInput> script;
    bool bot = false;          // a headless player climbs through the game's own input
    float botSkill = 1.0f;     // 0..1: below 1 the bot presses late and on wrong sides
    std::string recordInput;   // file that receives every press and key of the session
    std::string replay;        // file whose presses and keys are fed back
    // Screens opened by name at a frame (View_UI), for looking at a screen without finding its button.
    struct ScriptedView {
        std::string screen;
        long long frame = 0;
    };
    std::vector<ScriptedView> views;
    bool help = false;
};

// Parses argv; on a bad flag fills `error` and returns nullopt.
std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error);
const char* GameUsage();

// Skyhop in a browser: the page passes the same flags as the desktop's command line, the lasting
// store is read in from IndexedDB, then each requestAnimationFrame runs the fixed ticks that are
// due, as the desktop loop does for each display frame.
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/GameApp.h"
#include "app/GameOptions.h"
#include "app/RunRecorder.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/Report.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/web/BrowserPlatform.h"
#include "engine/ui/UIScreen.h"

namespace {
// Milliseconds of work of the last frames (the browser's frame budget is 16.7 ms at 60 Hz).
constexpr size_t kFrameSamples = 600;
std::vector<double> frameWork;
size_t frameNext = 0;

GameOptions options;
GameLoopState* session = nullptr;  // lives until the page closes

void Frame() {
    Reachability::Force(BrowserPlatform::Online());
    UIScreen::SetSafeAreaOverride(BrowserPlatform::SafeArea(UIScreen::CanvasSize()));
    const double started = emscripten_get_now();
    const bool more = RunFrame(*session) != kGameOver;
    const double work = emscripten_get_now() - started;
    if (frameWork.size() < kFrameSamples) frameWork.push_back(work);
    else frameWork[frameNext] = work;
    frameNext = (frameNext + 1) % kFrameSamples;
    if (more) return;
    emscripten_cancel_main_loop();
    FinishGame(*session);
    BrowserPlatform::FlushStorage();
}

// The files the page fetches after the lobby is up (web/index.html), listed by the build in the
// content folder's ".later"; until they are in, the game treats them as on their way.
void AwaitLaterContent(const std::string& contentDir) {
    std::ifstream list(contentDir + "/.later");
    std::unordered_set<std::string> paths;
    for (std::string line; std::getline(list, line);)
        if (!line.empty()) paths.insert(line);
    Resources::SetArriving(std::move(paths));
}

void Start() {
    int code = 0;
    session = StartGame(options, code).release();
    if (!session) {
        std::fprintf(stderr, "skyhop: the game could not start (%d)\n", code);
        return;
    }
    PlayerPrefs::SetWriteListener(&BrowserPlatform::FlushStorage);
    ShareSheet::SetHandler(&BrowserPlatform::Share);
    EM_ASM({ if (Module.skyhopStarted) Module.skyhopStarted(); });
    emscripten_set_main_loop(Frame, 0, 0);
}
}  // namespace

// For the page: the same JSON as --report writes.
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_report() {
    static std::string text;
    text = session ? Report::Build().dump() : "{}";
    return text.c_str();
}

// For the page: the 95th percentile of the last frames' work in milliseconds; the samples start
// over.
extern "C" EMSCRIPTEN_KEEPALIVE double skyhop_frame_p95() {
    if (frameWork.empty()) return 0.0;
    std::vector<double> sorted = frameWork;
    std::sort(sorted.begin(), sorted.end());
    const double p95 = sorted[std::min(sorted.size() - 1, sorted.size() * 95 / 100)];
    frameWork.clear();
    frameNext = 0;
    return p95;
}

// For the page: the tab went to the background (or the page is going away) or came back, as a
// desktop window is minimised and restored: a run pauses, the game saves, and the store is copied
// to IndexedDB while the page still runs.
extern "C" EMSCRIPTEN_KEEPALIVE void skyhop_visible(int visible) {
    if (!session) return;
    Engine& engine = Engine::Get();
    if (visible) {
        engine.SetApplicationPaused(false);
        engine.SetApplicationFocus(true);
        return;
    }
    engine.SetApplicationFocus(false);
    engine.SetApplicationPaused(true);
    BrowserPlatform::FlushStorage();
}

// For the page: the files fetched after the lobby are in the content folder now.
extern "C" EMSCRIPTEN_KEEPALIVE void skyhop_content_arrived() { Resources::Arrived(); }

// For the page: the replay of the last finished run (the text --verify-replay reads), or "".
extern "C" EMSCRIPTEN_KEEPALIVE const char* skyhop_last_replay() {
    static std::string text;
    text = RunRecorder::lastFinished ? RunRecorder::lastFinished->ToText() : "";
    return text.c_str();
}

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto parsed = ParseGameOptions(args, error);
    if (!parsed) {
        std::fprintf(stderr, "skyhop: %s\n", error.c_str());
        return 64;
    }
    options = *parsed;
    if (!options.verifyReplay.empty()) {
        // A second instance in a worker (web/verify-worker.js): it checks a replay with the
        // desktop's verifier and reports the exit code; it never touches the page's store.
        int code = 0;
        StartGame(options, code);
        EM_ASM({ if (Module.skyhopVerified) Module.skyhopVerified($0); }, code);
        return code;
    }
    PlayerPrefs::pageStore = true;
    AwaitLaterContent(options.contentDir);
    if (options.dataDir.empty()) options.dataDir = "/data";
    BrowserPlatform::MountStorage(options.dataDir, &Start);
    return 0;  // the runtime stays: frames come from the browser
}

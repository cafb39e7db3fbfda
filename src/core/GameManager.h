#pragma once
// Root manager: boots the game in the "Title" scene, owns the main-thread pump and the
// process-wide configuration, and carries the managers over into "Main".
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/MainThread.h"
#include "core/MonoSingleton.h"
#include "core/ResolutionType.h"
#include "core/VersionCheck.h"
#include "engine/platform/SystemLanguage.h"

enum class ProjectType { Dev = 0, Real = 1 };

class GameManager : public EventSingleton<GameManager> {
public:
    ProjectType projectType = ProjectType::Dev;
    bool isAssetBundle = false;  // true: tables by download; false: the installed "DataTables" folder
    bool isCacheClear = false;
    bool useLog_BUILD = false;
    SystemLanguage customLang = SystemLanguage::English;
    bool isCustomLang = false;
    ResolutionType currentResolution = ResolutionType::resolution_9v16;
    bool isAssetBundleInit = false;
    static inline std::optional<VersionCheck> version;

    // The build's choice of table source; read by the GameManager of every new "Title" scene.
    static inline bool defaultIsAssetBundle = false;
    // Why boot stopped on the title (the tables could not be obtained); empty while it goes on.
    static inline std::string bootStopReason;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void HandleGameEvent(GameEvent&) override {}

    static bool IsMainThread() { return MainThread::IsMainThread(); }
    // Safe from any thread; the action runs on the main thread during the next pump.
    static void CallAtMainThread(std::function<void()> action);
    // The per-frame pump: queued events first, then queued actions.
    static void Pump();
    bool IsAssetBundleInit() const { return isAssetBundleInit; }

    // Adopts a configuration text; false (and nothing changed) when it does not read.
    bool ParsingVersionCheck(const std::string& jsonText);
    // Adopts the record after a server answer: rebuilds the ad pacing from it and caches its JSON
    // under "VersionCheck".
    static void SetVersionCheck();
    // True when the server named a newer version than the running app.
    static bool BuildVersionCheck();

    // Starts the ad network (set by the boot composition, which sees the ad facade).
    static inline std::function<void()> startAds;
    // Rebuilds the game-over interstitial pacing from an "Ad_Frequency" text; false when its bands
    // stopped at a pair that is too short, and then the configuration is not cached. Set by the
    // boot composition, which sees the ad gate.
    static inline std::function<bool(const std::string& adFrequency)> applyAdFrequency;

    // The managers' start-ups once the tables are in (tables first, then audio, services …);
    // composed by the application, which knows every manager.
    static inline std::function<void()> initManagers;
    // The save on pause and quit; set by the progress record once it is loaded.
    static inline std::function<void()> onSaveOnLeave;

private:
    static bool ApplyAdFrequency();
    void DownloadAssetBundle();
    void OnCompleteAssetBundle(bool isSuccess);
    Routine LoadMainScene();

    static inline std::mutex actionMutex_;
    static inline std::deque<std::function<void()>> mainThreadActionQueue;
};

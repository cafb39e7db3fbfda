#pragma once
// The game service: sign-in, achievements, the leaderboard and the cloud save entry points.
// Kept across scenes. What it needs of the progress record (best score, character in use) and the
// cloud save screens comes through `progress`, which the application wires.
#include <cstdint>
#include <functional>
#include <string>

#include "core/MonoSingleton.h"

class GameServiceManager : public EventSingleton<GameServiceManager> {
public:
    static constexpr double kLoginWaitSeconds = 5.0;  // game time before a sign-in counts as failed

    struct Progress {
        std::function<int32_t()> highScore;         // the stored best score
        std::function<int32_t()> currentCharacter;  // the character table index in use
        std::function<void()> showSaveUI;           // the cloud save's selection screens
        std::function<void()> showLoadUI;
    };
    static Progress& progress();

    std::function<void(bool)> loginCallback;
    bool GetCallback = true;

    void Awake() override;
    void HandleGameEvent(GameEvent&) override {}

    static bool IsLogin();
    // One sign-in attempt; `callback` runs exactly once: the service's answer, or false after 5 s.
    void Login(std::function<void(bool)> callback);
    void LogOut();
    // Reports 100 % of an achievement; `submitted` runs (with true) only when the service took it.
    void UnlockAchievement(const std::string& id, std::function<void(bool)> submitted);
    void UpdateLeaderBoardScore(int32_t score);
    void SaveCloud(std::function<void(bool)> fail);
    void LoadCloud(std::function<void(bool)> fail);
    void GoStore();

    // The store page link: "{scheme}details?id={package}"; both are settings of the build.
    static std::string StoreLink();
    static constexpr const char* kStoreSchemeKey = "StoreLinkScheme";
    static constexpr const char* kDefaultStoreScheme = "market://";
    static constexpr const char* kPackageId = "com.skyhop.game";
    // The store page as a web address, for texts that people outside the game follow (a share):
    // "{base}{package}"; the base is a setting of the build.
    static std::string StoreWebLink();
    static constexpr const char* kStoreWebBaseKey = "StoreWebLink";
    static constexpr const char* kDefaultStoreWebBase = "https://play.google.com/store/apps/details?id=";

    // Toast of a caption (the player's language).
    static void Alert(const std::string& captionKey);

private:
    Routine LoginTimer(uint64_t attempt);
    void OpenCloudSelection(bool saving, std::function<void(bool)> fail);
    uint64_t attempt_ = 0;
};

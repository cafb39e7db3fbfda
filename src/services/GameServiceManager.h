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
    // The id of the leaderboard the best scores go to (the achievement table's leaderboard row);
    // empty when the tables name none.
    static std::string LeaderboardId();
    void SaveCloud(std::function<void(bool)> fail);
    void LoadCloud(std::function<void(bool)> fail);
    void GoStore();

    // The store page link: "{scheme}details?id={package}"; the scheme is a link setting (GameLinks).
    static std::string StoreLink();
    static constexpr const char* kPackageId = "com.skyhop.game";

    // Toast of a caption (the player's language).
    static void Alert(const std::string& captionKey);

private:
    Routine LoginTimer(uint64_t attempt);
    void OpenCloudSelection(bool saving, std::function<void(bool)> fail);
    uint64_t attempt_ = 0;
};

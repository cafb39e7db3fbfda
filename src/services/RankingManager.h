#pragma once
// The world ranking in the document store ("RANK": one document per signed-in player) and the
// fetch of the remote configuration document ("Version/Version").
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/MonoSingleton.h"
#include "services/OnlineServices.h"


struct RankingData {
    std::string nick;
    int32_t score = 0;
    DateTime date{};
    int32_t idx = 0;  // character table index ("Icon")
    std::string playerId;  // the document's id: whose verified run this row's score is
};

// A finished run's replay, kept until the results know whether it is a new best to upload.
struct FinishedRun {
    std::string replay;  // the run replay's bytes
    uint32_t salt = 0;   // its seed is RunSeedFor(the signed-in player, salt)
    int32_t score = 0;   // the run's own claim
};

class RankingManager : public MonoSingleton<RankingManager> {
public:
    static constexpr int kTopCount = 100;
    static constexpr double kVersionRetrySeconds = 5.0;

    std::vector<RankingData> rankingList;
    RankingData MyData;
    bool SetMyData = false;
    bool versionChecked = false;

    void Awake() override;
    void Update() override;

    static constexpr double kRunPollSeconds = 2.0;  // real seconds between two looks at a pending run
    static constexpr int kRunPolls = 60;            // looks before the pending mark is given up

    // The own best uploaded and not yet verified (the ranking shows it as pending), or its verdict.
    std::optional<RunSubmission> ownRun;

    void ReportScore(int32_t score);
    // The results name a new best before the run's replay is complete (its outcome is read at the
    // end of the game over's tick), so either may come first: the second of the two uploads the
    // replay to leaderboard `board` when it is the run of `score`. A run without a replay (played
    // before sign-in or offline) is not uploaded; its score stays on this device.
    void SubmitRun(const std::string& board, int32_t score);
    static void OfferRun(FinishedRun run);
    // A new run begins: what the last one left is no longer a new best to upload.
    static void ForgetRun();
    bool OwnRunPending() const { return ownRun && ownRun->state == "pending"; }
    void GetTop100Ranking(std::function<void()> callback);
    void GetMyRanking(std::function<void()> callback);
    RankingData GetMyData() const;
    const std::vector<RankingData>& GetTop100Enumerator() const { return rankingList; }
    void ResetVersionCheck() { versionChecked = false; }

    // One document's four fields as a row; nullopt when one is missing or does not convert.
    static std::optional<RankingData> RowOf(const StoreDocument& doc);
    // Score descending; equal scores by date ascending (the earlier report first).
    static void Sort(std::vector<RankingData>& rows);
    // Applies the fields of the "Version" document to the record, then caches it.
    static void ApplyVersionDocument(const StoreDocument& doc);

private:
    static bool Ready();
    Routine RetryVersionCheck();
    Routine PollOwnRun(int64_t submission);
    void UploadWhenBoth();
    static inline std::optional<FinishedRun> lastRun_;
    struct WantedBest {
        std::string board;
        int32_t score = 0;
    };
    static inline std::optional<WantedBest> wantedBest_;
};

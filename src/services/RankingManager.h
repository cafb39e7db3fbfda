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

struct StoreDocument;

struct RankingData {
    std::string nick;
    int32_t score = 0;
    DateTime date{};
    int32_t idx = 0;  // character table index ("Icon")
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

    void ReportScore(int32_t score);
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
};

#pragma once
// The player's whole progress: one record of seven sub-records, stored as one JSON text.
// DataManager owns the one live instance; every other part changes it in place.
//
// Field initialisers are the "bare" values: what a member keeps when a stored text lacks it.
// A new player's values come from CreateNew, which fills what the tables decide.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/KpJson.h"
#include "core/GameState.h"
#include "tables/TableContext_Data.h"
#include "tables/TableEnums.h"

struct UserData {
    // Coins, scores, boosts, one-shot markers and counters.
    struct CommonInfo {
        int32_t highScore = 0;
        int32_t lastScore = 0;   // score of the current or last run
        int32_t totalScore = 0;  // sum of run scores, added once per run by the results screen
        float comboValue = 0.0f;
        float comboScore = 0.0f;
        float minusFeverNum = 0.0f;
        float plusFeverNum = 0.0f;
        float feverTime = 0.0f;        // seconds
        float feverAddPercent = 0.0f;  // fraction, 0.5 = 50 %
        uint64_t UserDieCount = 0;     // runs of the interstitial-ad gate
        int32_t lastCoin = 0;          // coins picked up in the current or last run
        int32_t lastStage = 1;
        int32_t coin = 0;
        std::map<int32_t, int32_t> boostItems;       // boost item idx → number held
        std::map<int32_t, int32_t> boostItemLevels;  // boost type 1..7 → upgrade level
        int32_t enableBoostItemIndex = 0;            // chosen for the next run; 0 = none
        int32_t usedBoostItemIndex = 0;              // spent at the start of this run; 0 = none
        bool enableRevive = false;                   // revived in the current run
        bool isViewIntro = false;
        bool isTutorial = false;
        bool isViewAttend = false;  // attendance opened by itself since the last day change
        bool isNewHighScore = false;
        int32_t ViewRewardCnt = 0;  // rewarded ads toward the lobby reward box, at most 10
        bool eventLogScoreCheck200 = false;
        bool eventLogScoreCheck400 = false;
        bool eventLogScoreCheck600 = false;
        bool eventLogScoreCheck800 = false;
        bool eventLogScoreCheck1000 = false;
        bool InGamePlayeventLogCheck20 = false;
        bool InGamePlayeventLogCheck40 = false;
        bool InGamePlayeventLogCheck60 = false;
        int32_t InGamePlayCount = 0;
        bool RewardAdeventLogCheck10 = false;
        bool RewardAdeventLogCheck20 = false;
        bool RewardAdeventLogCheck30 = false;
        int32_t RewardAdShowCount = 0;
        bool First_Story = false;  // the intro story was read to its end
        bool LoginBonus = false;   // the one-time sign-in chest was given

        // Boost types that always have a level (BoostType has no 0).
        static constexpr int32_t kFirstBoostType = 1;
        static constexpr int32_t kLastBoostType = 7;
        static constexpr int32_t kMaxViewReward = 10;

        // Negative to spend; the caller makes sure the balance suffices. Sends Update_Coin.
        void UpdateCoin(int32_t addCoin);
        // A coin picked up in a run: counts for the balance and the run. Sends Update_Coin.
        void InGameAddCoin(int32_t value);
        // Landing and climbing score, multiplied by the stage. Sends Update_InGame_Score.
        void InGameAddScore(int32_t value);
        // The results screen's bonus, without the stage factor. Sends Update_InGame_Score.
        void InGameResultAddScore(int32_t value);
        void InGameChangeState(int32_t stage);
        // Run start: per-run members reset, fever values from the table's constants.
        void InitStageInfo();
        void InGameCountReturn() { ++InGamePlayCount; }
        void CharacterRevive();
        void UpdateItem(int32_t itemIndex, int32_t count);
        // Chooses a held boost for the next run; false (nothing changed) when none is held.
        bool EnableItem(int32_t itemIndex);
        void DisableItem() { enableBoostItemIndex = 0; }
        // Spends the chosen boost as a run starts.
        void UsedItemIndex();
        bool HasItem(int32_t itemIndex) const;
        int32_t GetItemCount(int32_t itemIndex) const;
        int32_t GetItemLevel(int32_t itemIndex) const;
        // An absent boost type stays absent.
        void UpdateItemLevel(int32_t itemIndex, int32_t addLevel);
        // Gives every boost type without a level level 1; run after every load.
        void InitUpdateItemLevel();
        void UpdateViewReward(int32_t val);
        void CloseIntro() { isViewIntro = false; }
        void CompleteTutorial();

        int32_t GetHighScore() const { return highScore; }
        int32_t GetTotalScore() const { return totalScore; }
        int32_t GetCoin() const { return coin; }
        int32_t GetLastScore() const { return lastScore; }
        int32_t GetLastCoin() const { return lastCoin; }
        int32_t GetLastStage() const { return lastStage; }
        float GetComboValue() const { return comboValue; }
        int32_t GetCurrentBoostItem() const { return enableBoostItemIndex; }
        int32_t GetUsedBoostItem() const { return usedBoostItemIndex; }
        bool GetEnableRevive() const { return enableRevive; }
        bool GetViewIntro() const { return isViewIntro; }
        bool GetEnableTutorial() const { return isTutorial; }
        int32_t GetViewRewardCnt() const { return ViewRewardCnt; }

    private:
        void CheckHighScore();
    };

    // Owned and selected characters and what counts toward the others.
    struct CharacterInfo {
        int32_t currentCharacter = 0;                              // Character_Node idx
        std::vector<int32_t> ownedCharacterList;                   // in the order gained
        std::map<int32_t, int32_t> watchingAds;                    // idx → rewarded ads watched toward it
        std::map<int32_t, bool> movedLink;                         // idx → its outside link was opened
        std::map<int32_t, int32_t> ScoreAddCharacterList;          // idx → score that unlocks it
        std::map<int32_t, std::string> ScoreAddCharacterTypeList;  // idx → CharType name
        std::map<int32_t, std::string> newAddCharacter;            // unlocked by score, not yet seen

        bool HasCharacter(int32_t index) const;
        int32_t GetWatchCount(int32_t index) const;
        void UpdateAds(int32_t index);
        bool IsMovedLink(int32_t index) const;
        void UpdateURL(int32_t index);
        // Selects an owned character; a character not owned changes nothing and sends nothing.
        void ChangeCharacter(int32_t index);
        // Grants a character by how it is obtained, and selects it.
        void PurchasedCharacter(const Character_Node& row);
    };

    // Counters of one kind of action toward platform achievements.
    struct AchevementData {
        std::vector<int32_t> valueList;  // distinct values (CHAR)
        int32_t value1 = 0;              // the counter of every other kind
        int32_t value2 = 0;
        int32_t value3 = 0;
    };

    struct AchievementInfo {
        std::map<std::string, bool> achievementCompleteList;  // service id → unlocked
        std::map<UserActionType, AchevementData> achievementData;

        // Counts one action and unlocks what it completes.
        void UpdateData(const std::vector<Achievement_Node>& rows, UserActionType key, int32_t value);
        // Reports every row of the kind whose goal is met and that the service has not yet taken.
        void CheckUnLock(const std::vector<Achievement_Node>& rows, UserActionType key);
        bool IsComplete(UserActionType key, int32_t goal) const;
        // Whether the service took the id; an unknown id is first entered as not taken.
        bool IsAlreadySubmit(const std::string& id);
        void SubmitAchievement(const std::string& id);
        // Finished runs (the PLAY counter).
        int32_t GetPlayingCount() const;

        // Where unlocks are reported: the game service unless replaced (tests). The reporter calls
        // back with true once the service took the id.
        using Reporter = std::function<void(const std::string& id, std::function<void(bool)> taken)>;
        static Reporter& reporter();
    };

    // Progress of one quest row.
    struct QuestProgressInfo {
        int32_t quest_index = 0;              // the row's idx
        std::optional<std::string> quest_id;  // the row's quest_id; null when never set
        bool isCompleted = false;             // the reward was claimed
        int32_t value1 = 0;
        std::vector<int32_t> valueList;  // distinct character idx (CHAR quests)

        // The first quest row with this entry's quest_id; null when the table has none.
        const Quest_Node* GetQuestTableData() const;
        int32_t GetCurrentCount() const;
        // 0 when the table has no row for this entry.
        int32_t GetGoal() const;
        // False when the table has no row for this entry: such a quest can never be met.
        bool IsCompleteQuest() const;
        void InitValue();
        void ChangeValue(int32_t v) { value1 = v; }
        void AddValue(int32_t v) { value1 += v; }
        // Adds a character idx unless it is already there.
        void AddValueList(int32_t v);
    };

    struct QuestInfo {
        int32_t currentProgressIndex = 0;
        std::vector<QuestProgressInfo> progressList;

        // The entry at currentProgressIndex; null when the index is outside the list.
        QuestProgressInfo* CurrentQuest();
        const QuestProgressInfo* CurrentQuest() const;
        // Every entry claimed (true for an empty list).
        bool IsAllClearQuest() const;
        // Claimed flag of the last entry with that row idx or quest id; false when none.
        bool IsClearQuest(int32_t questIndex) const;
        bool IsClearQuest(const std::string& questId) const;
        // Brings the list in line with the quest table: entries of removed rows go, new rows get
        // entries, and an entry whose position names another row takes that row, unclaimed.
        void RefreshQuestData(const std::vector<Quest_Node>& rows);
        // Claims the current quest, grants its reward, saves, moves on; sends Quest_RewarComplete.
        void CompleteQuest(const std::vector<Quest_Node>& rows);
        // Moves on without claiming; sends Quest_SkipComplete.
        void SkipQuest(const std::vector<Quest_Node>& rows);
        // The next unclaimed entry (wrapping) becomes current with its counters reset.
        void NextQuest(const std::vector<Quest_Node>& rows);
        // Counts the current quest of `type` at a run-state change: the run's results at
        // GameOver, the one-run counters' reset at Ready; other states count nothing.
        void CheckQuest(GameState state, UserActionType type);
    };

    struct AttendInfo {
        DateTime lastAttend{};  // game clock at the last attendance
        DateTime today{};       // game clock at the last attendance or day change
        bool todayAttend = false;
        int32_t currentAttendIndex = 0;

        static constexpr int32_t kDays = 14;       // the table's rows; after day 14 the second week repeats
        static constexpr int32_t kRepeatFrom = 7;  // row of day 8

        // What one collection gave, for the reward display.
        struct Granted {
            Attend_Node::RewardType type = Attend_Node::RewardType::COIN;
            int32_t value = 0;
            bool characterGiven = false;  // a CHAR day whose character could be granted
            int32_t itemCount = 0;        // boosts given (2 on a boost day)
        };

        bool IsCanAttend() const { return !todayAttend; }
        // The day change: today's reward opens again; past day 14 the second week repeats.
        void Reset(bool& isViewAttend, const DateTime& now);
        // The day change by one clock (TimeUtils::LocalNow): Reset when `now` is on a later calendar
        // day than `today`; true when it did. Winding the clock forward gives the next day early
        // (and the real day then nothing); winding it back gives nothing. A `today` two or more
        // days ahead is brought back to `now` without opening the day, so the calendar never
        // stays shut for long: that costs at most one extra day per change of the clock.
        bool CheckDayChange(bool& isViewAttend, const DateTime& now);
        // The row of the next reward; null when the table lacks it.
        const Attend_Node* CurrentRow(const TableContext_Data& tables) const;
        // After a watched ad: marks today collected, grants row `currentAttendIndex` and moves on a
        // day. Nothing happens (nullopt) when today's reward is already collected.
        std::optional<Granted> Collect(UserData& user, const TableContext_Data& tables, const DateTime& now);
        // Whole seconds from `now` to the next midnight of its calendar.
        static int64_t SecondsToMidnight(const DateTime& now);
    };

    // Cool-downs of the free-coin ads.
    struct CurrencyInfo {
        std::map<int32_t, DateTime> lastAdsTimeDict;  // Currency_Node idx → last view
        static constexpr int32_t kNeverCoolingRow = 7;

        // Seconds until the row's ad may be watched again (UTC clock, the remote Shop_Ad_Time or
        // the row's minutes); 0 when it may.
        int32_t GetRemainSeconds(const Currency_Node& row, const DateTime& utcNow);
        // A watched ad's reward: the row's coins, its cool-down starts; ignored while cooling down.
        // Sends Watch_Ads_Currency_Complete. True when coins were given.
        bool ViewAds(const Currency_Node& row, const DateTime& utcNow);
        // A free-coin row missing from the map is entered as never watched.
        void RefreshDictionary(const Currency_Node& row);
    };

    struct LogInfo {
        std::vector<int32_t> LogData;  // one-shot analytics events already sent
        std::string installDate;       // decimal tick count of the install moment; empty until needed

        // The install moment: fixed from the game clock on first need, unmarked.
        DateTime InstallDate();
        // What InstallDate would answer, without fixing anything (for writing a const record).
        DateTime PeekInstallDate() const;

    private:
        DateTime cachedInstallDate_{};  // not stored
    };

    CommonInfo commonInfo;
    CharacterInfo characterInfo;
    AchievementInfo achievementInfo;
    QuestInfo questInfo;
    AttendInfo attendInfo;
    CurrencyInfo currencyInfo;
    LogInfo logInfo;

    // A new player's record, from the data tables; boost levels included.
    static UserData CreateNew(const TableContext_Data& tables);
    // The stored text: compact JSON, members in declared order, then the computed ones.
    // Fixes the install moment first, so the first save already carries it.
    std::string ToJsonText();
    // Bare record overwritten by what the text holds; nullopt when the text is not a JSON object.
    // Boost levels are not repaired here (the loader does that). Members dropped while reading
    // (wrong type, out of range) are named in `skipped`.
    static std::optional<UserData> FromJsonText(std::string_view text, kp::SkipList* skipped = nullptr);
};

KP_RECORD(UserData::CommonInfo, highScore, lastScore, totalScore, comboValue, comboScore, minusFeverNum,
          plusFeverNum, feverTime, feverAddPercent, UserDieCount, lastCoin, lastStage, coin, boostItems,
          boostItemLevels, enableBoostItemIndex, usedBoostItemIndex, enableRevive, isViewIntro, isTutorial,
          isViewAttend, isNewHighScore, ViewRewardCnt, eventLogScoreCheck200, eventLogScoreCheck400,
          eventLogScoreCheck600, eventLogScoreCheck800, eventLogScoreCheck1000, InGamePlayeventLogCheck20,
          InGamePlayeventLogCheck40, InGamePlayeventLogCheck60, InGamePlayCount, RewardAdeventLogCheck10,
          RewardAdeventLogCheck20, RewardAdeventLogCheck30, RewardAdShowCount, First_Story, LoginBonus)
KP_RECORD(UserData::CharacterInfo, currentCharacter, ownedCharacterList, watchingAds, movedLink,
          ScoreAddCharacterList, ScoreAddCharacterTypeList, newAddCharacter)
KP_RECORD(UserData::AchevementData, valueList, value1, value2, value3)
KP_RECORD(UserData::AchievementInfo, achievementCompleteList, achievementData)
KP_RECORD(UserData::QuestProgressInfo, quest_index, quest_id, isCompleted, value1, valueList)
KP_RECORD(UserData::QuestInfo, currentProgressIndex, progressList)
KP_RECORD(UserData::AttendInfo, lastAttend, today, todayAttend, currentAttendIndex)
KP_RECORD(UserData::CurrencyInfo, lastAdsTimeDict)
KP_RECORD(UserData::LogInfo, LogData, installDate)
KP_RECORD(UserData, commonInfo, characterInfo, achievementInfo, questInfo, attendInfo, currencyInfo, logInfo)

inline auto KpComputedOf(const UserData::QuestProgressInfo*) {
    using Q = UserData::QuestProgressInfo;
    return std::make_tuple(
        kp::MakeComputed("GetCurrentCount", [](const Q& q) { return q.GetCurrentCount(); }),
        kp::MakeComputed("GetGoal", [](const Q& q) { return q.GetGoal(); }),
        kp::MakeComputed("IsCompleteQuest", [](const Q& q) { return q.IsCompleteQuest(); }));
}
inline auto KpComputedOf(const UserData::AttendInfo*) {
    return std::make_tuple(
        kp::MakeComputed("IsCanAttend", [](const UserData::AttendInfo& a) { return a.IsCanAttend(); }));
}
inline auto KpComputedOf(const UserData::LogInfo*) {
    return std::make_tuple(
        kp::MakeComputed("InstallDate", [](const UserData::LogInfo& l) { return l.PeekInstallDate(); }));
}

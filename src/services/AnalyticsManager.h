#pragma once
// Product events: app start, game start, stage, first-day, score, play-count, rewarded-ad and
// character milestones. Each event goes to our services server (queued durably in the stored
// settings until it is taken, so an event made offline arrives later, once), to the attribution
// stand-in and to the social stand-in (both log what they are given). The manager also owns the
// readiness of the online services that the ranking and the remote configuration wait for.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/MonoSingleton.h"

// The parts of the progress record the milestones read and mark (the record lives above this
// layer; app/ hands these over).
struct AnalyticsRecord {
    std::vector<int32_t>* logData = nullptr;  // one-shot flag ids already sent
    DateTime installDate{};                   // the record's install moment (game clock)
    int32_t lastStage = 0;
    int32_t ownedCharacters = 0;
    int32_t* rewardAdShowCount = nullptr;
    std::array<bool*, 3> rewardAdFlags{};  // 10, 20, 30 ads
    std::function<void()> save;            // writes the record
};

class AnalyticsManager : public EventSingleton<AnalyticsManager> {
public:
    // The online services reported all their dependencies available; never goes back.
    static inline bool isInitServices = false;

    static constexpr const char* kInstallDateKey = "install_date";
    static constexpr const char* kQueueKey = "AnalyticsQueue";
    static constexpr size_t kQueueCap = 1000;      // the oldest event goes when a new one finds it full
    static constexpr size_t kBatchSize = 50;       // events per request
    static constexpr double kRetrySeconds = 10.0;  // real seconds after a failed send

    // Flag ids: the first-day and stage-clear markers of stages 1 … 8 are the stages themselves and
    // the stages + 8; stages above 8 have a range of their own (first day 1000 + s, clear 2000 + s).
    static int32_t Day1StageId(int32_t stage);
    static int32_t StageClearId(int32_t stage);

    // The record hook (app/ wires it); without it the milestones are skipped.
    static inline std::function<std::optional<AnalyticsRecord>()> record;

    // What this process did, for the headless report.
    static inline int sentCount = 0;

    void Awake() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    static void CheckDependencies();
    static void ResetForTests();

    void SendEventLog(const std::string& customEventName, const std::string& option1 = {},
                      const std::string& option2 = {}, const std::string& option3 = {},
                      const std::string& option4 = {});
    void AppStart() { SendEventLog("AppStart"); }
    void GameOver();
    void ViewAd();
    void GetCharacter();
    void Score200User() { SendEventLog("Sore_200"); }
    void Score400User() { SendEventLog("Score_400"); }
    void Score600User() { SendEventLog("Score_600"); }
    void Score800User() { SendEventLog("Score_800"); }
    void Score1000User() { SendEventLog("Score_1000"); }
    void IngamePlay20() { SendEventLog("Play_20"); }
    void IngamePlay40() { SendEventLog("Play_40"); }
    void IngamePlay60() { SendEventLog("Play_60"); }

    // The milestone rules on the record's parts; they mark the flags and answer the events to send,
    // in order.
    static std::vector<std::string> StageEvents(std::vector<int32_t>& logData, int32_t lastStage,
                                                bool firstDay);
    static std::vector<std::string> ViewAdEvents(AnalyticsRecord& r, bool firstDay);
    static std::optional<std::string> CharacterEvent(std::vector<int32_t>& logData, int32_t ownedCharacters);
    // At most one score and one play-count milestone per results screen, first match wins.
    static std::optional<std::string> ScoreEvent(float score, const std::array<bool*, 5>& flags);
    static std::optional<std::string> PlayEvent(int32_t playCount, const std::array<bool*, 3>& flags);

    // "240305" for 5 March 2024.
    static std::string YYMMDD(const DateTime& d);
    // Events waiting for the server (stored), oldest first.
    static size_t QueuedCount();

private:
    void Flush();
    static inline bool checking_ = false;
    bool sending_ = false;
    double nextTry_ = 0.0;
};

// The social service stand-in: logs the app activation and the app events it is given.
class SocialManager {
public:
    static inline bool initialised = false;
    static void InitSocial();
    static void SendSocialLog(const std::string& name, const std::string& option1 = {},
                              const std::string& option2 = {}, const std::string& option3 = {},
                              const std::string& option4 = {});
};

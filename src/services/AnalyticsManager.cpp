/*
 * Turns game events into product events and delivers them to the services server. HandleGameEvent
 * leads to a milestone rule or straight to SendEventLog; a rule marks its one-shot flags in the
 * progress record and names the events to send. SendEventLog puts each event into a stored queue,
 * and Update drains it in batches through Flush once the services are ready and the player is
 * signed in. The queue lives in PlayerPrefs as JSON and is read anew for each use.
 * CheckDependencies provides the readiness; it is tried at Awake and again with each event until
 * it succeeds.
 */
#include "services/AnalyticsManager.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>
#include <set>

#include "core/Culture.h"
#include "core/GameEventType.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "services/OnlineServices.h"

using nlohmann::json;

namespace {
constexpr int32_t kCostumeFirstId = 43;
constexpr int32_t kCostumeLastId = 54;
constexpr int32_t kAdRewardBaseId = 54;  // ids 55 … 64 for the first day's ads 1 … 10
constexpr double kDaySeconds = 86400.0;

bool Has(const std::vector<int32_t>& ids, int32_t id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

std::string Numbered(const char* prefix, int32_t n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%02d", prefix, n);
    return buf;
}

// Two 64-bit numbers make 32 hex digits, and the closing zero makes 33 bytes. Flush uses this id
// to find the events that were sent.
std::string NewEventId() {
    static std::mt19937_64 gen{std::random_device{}()};
    char buf[33];
    std::snprintf(buf, sizeof buf, "%016llx%016llx", static_cast<unsigned long long>(gen()),
                  static_cast<unsigned long long>(gen()));
    return buf;
}

// Does nothing while PlayerPrefs is closed; an event sent then is only logged.
void StoreQueue(const json& q) {
    if (PlayerPrefs::IsOpen()) PlayerPrefs::SetString(AnalyticsManager::kQueueKey, q.dump());
}

json LoadQueue() {
    if (!PlayerPrefs::IsOpen()) return json::array();
    const std::string text = PlayerPrefs::GetString(AnalyticsManager::kQueueKey, "[]");
    json q = json::parse(text, nullptr, false);
    if (!q.is_array()) {
        LOG_WARN("analytics: the stored event queue is unreadable; starting a new one");
        return json::array();
    }
    // An entry the queue code cannot read (edited by hand, or written by another build) would
    // stop every send; it goes, the rest stays.
    const auto readable = [](const json& e) {
        return e.is_object() && e.contains("id") && e["id"].is_string() && e.contains("name") && e["name"].is_string();
    };
    json kept = json::array();
    for (json& e : q)
        if (readable(e)) kept.push_back(std::move(e));
        else LOG_WARN("analytics: a stored event that is not an event with an id and a name is dropped: {}",
                      e.dump().substr(0, 120));
    // Moving entries out does not shorten q, so the sizes differ only when something was dropped.
    if (kept.size() != q.size()) StoreQueue(kept);
    return kept;
}

// Counts 24 hours from the install moment, not the calendar day: after an install at 23:00 the
// first day lasts until 23:00 the next evening.
bool FirstDay(const DateTime& installDate) {
    return TimeUtils::NOW().SecondsSince(installDate) < kDaySeconds;
}
}  // namespace

// The split at 8 keeps the ranges apart. Clear ids of stages 1 to 8 take 9 to 16, so a plain
// first-day id of 9 for stage 9 would read as stage 1 cleared. Stage 9 gets 1009 here and 2009 as
// its clear id.
int32_t AnalyticsManager::Day1StageId(int32_t stage) {
    return stage <= 8 ? stage : 1000 + stage;
}
int32_t AnalyticsManager::StageClearId(int32_t stage) {
    return stage <= 8 ? stage + 8 : 2000 + stage;
}

void AnalyticsManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    RegisterGameEvent(GameEventType::OnClickButton_GameStart);
    RegisterGameEvent(GameEventType::Request_GameOver);
    RegisterGameEvent(GameEventType::Purchased_Character);
    for (GameEventType t :
         {GameEventType::ViewAD_Ingame, GameEventType::ViewAD_Result, GameEventType::ViewAD_Character,
          GameEventType::ViewAD_Quest, GameEventType::ViewAD_Shop, GameEventType::ViewAD_Upgrade})
        RegisterGameEvent(t);
    CheckDependencies();
}

void AnalyticsManager::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::OnClickButton_GameStart:
            SendEventLog("GameStart");
            break;
        case GameEventType::Request_GameOver:
            GameOver();
            break;
        case GameEventType::Purchased_Character:
            GetCharacter();
            break;
        case GameEventType::ViewAD_Ingame:
        case GameEventType::ViewAD_Result:
        case GameEventType::ViewAD_Character:
        case GameEventType::ViewAD_Quest:
        case GameEventType::ViewAD_Shop:
        case GameEventType::ViewAD_Upgrade:
            ViewAd();
            break;
        default:
            break;
    }
}

// One check runs at a time. A failed one clears checking_ and leaves isInitServices false, so the
// next event tries again.
void AnalyticsManager::CheckDependencies() {
    if (isInitServices || checking_) return;
    if (OnlineServices::Offline()) return;  // nothing to check against; stays not ready
    checking_ = true;
    OnlineServices::CheckHealth([](const std::string& status) {
        checking_ = false;
        if (status != "ok") {
            LOG_ERROR("online services not available: {}", status);
            KpUtil::SendGameEvent(GameEventType::ShowAlertMessage, nullptr, "RankServer: " + status);
            return;
        }
        isInitServices = true;
        LOG_INFO("online services ready");
    });
}

void AnalyticsManager::ResetForTests() {
    isInitServices = false;
    checking_ = false;
    sentCount = 0;
    record = nullptr;
    SocialManager::initialised = false;
}

std::string AnalyticsManager::YYMMDD(const DateTime& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d%02d%02d", d.Year() % 100, d.Month(), d.Day());
    return buf;
}

size_t AnalyticsManager::QueuedCount() {
    return LoadQueue().size();
}

void AnalyticsManager::SendEventLog(const std::string& customEventName, const std::string& option1,
                                    const std::string& option2, const std::string& option3,
                                    const std::string& option4) {
    const DateTime utcNow = KpUtil::GetTime();
    std::string installText = KpUtil::PlayerPrefs_Get(std::string(kInstallDateKey), std::string());
    auto installTicks = installText.empty() ? std::nullopt : Culture::ParseInteger(installText);
    // A missing or unparsable install date is replaced by the present time and stored as ticks, so
    // later events report the same date.
    if (!installTicks) {
        installText = std::to_string(utcNow.ticks);
        installTicks = utcNow.ticks;
        KpUtil::PlayerPrefs_Set(std::string(kInstallDateKey), installText);
    }
    json params = json::object();
    params["install_date"] = YYMMDD(DateTime{*installTicks, DateTime::Kind::Utc});
    params["log_date"] = YYMMDD(utcNow);
    const std::string* options[] = {&option1, &option2, &option3, &option4};
    // Empty options are left out but the others keep their number: with only option3 given, the
    // params hold option3 alone.
    for (int i = 0; i < 4; ++i)
        if (!options[i]->empty()) params["option" + std::to_string(i + 1)] = *options[i];

    json queue = LoadQueue();
    if (queue.size() >= kQueueCap) {
        LOG_WARN("analytics: the event queue is full ({}); the oldest event '{}' is dropped", kQueueCap,
                 queue.front().value("name", std::string("?")));
        queue.erase(queue.begin());
    }
    queue.push_back({{"id", NewEventId()},
                     {"name", customEventName},
                     {"params", params},
                     {"at", static_cast<int64_t>(utcNow.ToUnixSeconds() * 1000.0)}});
    StoreQueue(queue);
    if (!isInitServices) CheckDependencies();

    LOG_INFO("[Attribution] {} {}", customEventName, params.dump());
    SocialManager::SendSocialLog(customEventName, option1, option2, option3, option4);
}

// One batch is under way at a time, and a failed send is followed by a 10-second pause. After a
// success there is none, so 120 queued events go out as 50, 50 and 20.
void AnalyticsManager::Update() {
    if (sending_ || Time::realtimeSinceStartup() < nextTry_) return;
    Flush();
}

void AnalyticsManager::Flush() {
    if (!isInitServices) return;
    if (!OnlineServices::LocalUserAuthenticated()) return;  // events are the player's; they wait for sign-in
    json queue = LoadQueue();
    if (queue.empty()) return;
    json batch = json::array();
    for (size_t i = 0; i < queue.size() && i < kBatchSize; ++i) batch.push_back(queue[i]);
    sending_ = true;
    // The events stay in the store until the server confirms them, so a failed batch is tried
    // again later with the same ids.
    OnlineServices::PostEvents(batch, [this, batch](bool ok) {
        sending_ = false;
        if (!ok) {
            nextTry_ = Time::realtimeSinceStartup() + kRetrySeconds;
            return;
        }
        // The queue may have grown meanwhile: take out exactly the events the server took.
        std::set<std::string> taken;
        for (const json& b : batch) taken.insert(b.value("id", std::string()));
        json kept = json::array();
        for (json& e : LoadQueue())
            if (!taken.count(e.value("id", std::string()))) kept.push_back(std::move(e));
        StoreQueue(kept);
        sentCount += static_cast<int>(batch.size());
    });
}

// Walks from stage 1 on every call, so stages not yet marked are caught up. With an empty log and
// lastStage 2 on the first day it answers Day1_clearstage01, Stage_clear01, Day1_clearstage02,
// Stage_clear02 and logs 1, 9, 2, 10.
std::vector<std::string> AnalyticsManager::StageEvents(std::vector<int32_t>& logData, int32_t lastStage,
                                                       bool firstDay) {
    std::vector<std::string> out;
    for (int32_t s = 1; s <= lastStage; ++s) {
        if (firstDay) {
            // This function sets the first-day mark and the clear mark in the same pass, so
            // finding the first means the stage is done.
            if (Has(logData, Day1StageId(s))) continue;
            logData.push_back(Day1StageId(s));
            out.push_back(Numbered("Day1_clearstage", s));
        }
        if (!Has(logData, StageClearId(s))) {
            logData.push_back(StageClearId(s));
            out.push_back(Numbered("Stage_clear", s));
        }
    }
    return out;
}

// Counts one watched ad and answers at most two events: the lowest unmarked first-day number and
// one milestone of the total. The parts are independent; a null logData or a null counter skips
// only its own.
std::vector<std::string> AnalyticsManager::ViewAdEvents(AnalyticsRecord& r, bool firstDay) {
    std::vector<std::string> out;
    if (firstDay && r.logData) {
        for (int32_t n = 1; n <= 10; ++n) {
            if (Has(*r.logData, n + kAdRewardBaseId)) continue;
            r.logData->push_back(n + kAdRewardBaseId);
            out.push_back(Numbered("Day1_ad_reward", n));
            break;
        }
    }
    if (!r.rewardAdShowCount) return out;
    ++*r.rewardAdShowCount;
    if (r.save) r.save();
    const int32_t count = *r.rewardAdShowCount;
    const int32_t at[] = {10, 20, 30};
    // One milestone per ad: at a count of 25 with no flag set, this ad gives Ad_Watch10 and the
    // next one Ad_Watch20.
    for (int i = 0; i < 3; ++i) {
        bool* flag = r.rewardAdFlags[static_cast<size_t>(i)];
        if (count >= at[i] && flag && !*flag) {
            *flag = true;
            out.push_back("Ad_Watch" + std::to_string(at[i]));
            break;
        }
    }
    return out;
}

std::optional<std::string> AnalyticsManager::CharacterEvent(std::vector<int32_t>& logData,
                                                            int32_t ownedCharacters) {
    for (int32_t id = kCostumeFirstId; id <= kCostumeLastId; ++id) {
        if (Has(logData, id)) continue;
        // Ids 43 to 52 stand for 1 to 10, id 53 for 15 and id 54 for 20. Two owned characters are
        // not counted, so the first event needs 3 and the last 22. These numbers rise with the id,
        // so the first one not reached ends the search.
        const int32_t m = id <= 52 ? id - 42 : (id == 53 ? 15 : 20);
        if (ownedCharacters - 2 < m) return std::nullopt;
        logData.push_back(id);
        return Numbered("Costume_get", m);
    }
    return std::nullopt;
}

// Takes the lowest unmarked threshold the score reaches: 650 with all flags clear gives Sore_200,
// and 650 on the next call gives Score_400. The names match those sent by Score200User and its
// siblings. A null flag skips its threshold.
std::optional<std::string> AnalyticsManager::ScoreEvent(float score, const std::array<bool*, 5>& flags) {
    const float at[] = {200, 400, 600, 800, 1000};
    const char* names[] = {"Sore_200", "Score_400", "Score_600", "Score_800", "Score_1000"};
    for (size_t i = 0; i < 5; ++i)
        if (score >= at[i] && flags[i] && !*flags[i]) {
            *flags[i] = true;
            return names[i];
        }
    return std::nullopt;
}

// Works like ScoreEvent: 45 plays with the first flag already set give Play_40.
std::optional<std::string> AnalyticsManager::PlayEvent(int32_t playCount, const std::array<bool*, 3>& flags) {
    const int32_t at[] = {20, 40, 60};
    for (size_t i = 0; i < 3; ++i)
        if (playCount >= at[i] && flags[i] && !*flags[i]) {
            *flags[i] = true;
            return "Play_" + std::to_string(at[i]);
        }
    return std::nullopt;
}

// The struct is a local copy, but logData points to the caller's list, so the marks outlive this
// call.
void AnalyticsManager::GameOver() {
    auto r = record ? record() : std::nullopt;
    if (!r || !r->logData) return;
    for (const std::string& e : StageEvents(*r->logData, r->lastStage, FirstDay(r->installDate)))
        SendEventLog(e);
}

// logData is not tested here, since ViewAdEvents can still count the ad without it.
void AnalyticsManager::ViewAd() {
    auto r = record ? record() : std::nullopt;
    if (!r) return;
    for (const std::string& e : ViewAdEvents(*r, FirstDay(r->installDate))) SendEventLog(e);
}

void AnalyticsManager::GetCharacter() {
    auto r = record ? record() : std::nullopt;
    if (!r || !r->logData) return;
    if (auto e = CharacterEvent(*r->logData, r->ownedCharacters)) SendEventLog(*e);
}

void SocialManager::InitSocial() {
    if (!initialised) {
        initialised = true;
        LOG_INFO("[Social] initialised");
    }
    LOG_INFO("[Social] app activated");
}

void SocialManager::SendSocialLog(const std::string& name, const std::string& option1,
                                  const std::string& option2, const std::string& option3,
                                  const std::string& option4) {
    json params = json::object();
    const std::string* options[] = {&option1, &option2, &option3, &option4};
    for (int i = 0; i < 4; ++i)
        if (!options[i]->empty()) params["option" + std::to_string(i + 1)] = *options[i];
    LOG_INFO("[Social] {} {}", name, params.dump());
}

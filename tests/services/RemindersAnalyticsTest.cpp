// Reminders (what a focus loss schedules, the switch, the chest time) and analytics (the event
// queue, the once-only milestones, the stage ids above 8, the date parameters).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/Notifications.h"
#include "services/ADManager.h"
#include "services/AnalyticsManager.h"
#include "services/NotificationManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

namespace {
// The four push rows cover four outcomes: a day's delay from leaving, a fixed hour of the day
// (20), a delay worked out from the stored chest time, and a zero delay that must not be
// scheduled. The ad row of type 5 carries the charge time that the chest test relies on.
constexpr const char* kPushTables = R"({
  "ad_list": [{"type": 1}, {"type": 1}, {"type": 1}, {"type": 4}, {"type": 5, "chargetime": 30}],
  "push_list": [
    {"idx": 1, "type": "recent", "time": 86400, "caption_name": "t1", "caption_desc": "d1"},
    {"idx": 2, "type": "time", "time": 20, "caption_name": "t2", "caption_desc": "d2"},
    {"idx": 3, "type": "gacha", "time": 0, "caption_name": "t3", "caption_desc": "d3"},
    {"idx": 4, "type": "recent", "time": 0, "caption_name": "t4", "caption_desc": "d4"}
  ]
})";

// Two clocks run independently here. `deviceNow` is the wall time used for hours of the day and
// the chest, while `centerNow` is the notification centre's own time in seconds. Moving one does
// not move the other, so a test can let a reminder fall due without changing the hour.
class RemindersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        TimeUtils::ResetForTests();
        TimeUtils::tzOverride = 0;
        TimeUtils::deviceUtcNow = [this] { return deviceNow; };
        GameObject::Create("TableManager")->AddComponent<TableManager>()->LoadTables("{}", kPushTables, "{}");
        auto center = std::make_unique<RecordingNotifications>([this] { return centerNow; });
        // The raw pointer is taken before the move, since `center` can no longer be relied on to
        // hold the object afterwards. It may be used until TearDown installs nullptr.
        recording = center.get();
        NotificationCenter::Install(std::move(center));
        manager = NotificationManager::Instance();
        manager->Init_LocalPush();
    }
    void TearDown() override {
        // The installed centre and the device clock both hold lambdas that capture this fixture,
        // so neither may outlive it.
        NotificationCenter::Install(nullptr);
        TimeUtils::ResetForTests();
        EngineFixture::TearDown();
    }
    // Turns absolute fire times back into delays by subtracting the current `centerNow`. The
    // result equals the scheduled delay only if `centerNow` has not moved since scheduling. The
    // order is that of the pending list, which the tests index by position.
    std::vector<int64_t> Delays() const {
        std::vector<int64_t> out;
        for (const auto& n : recording->pending()) out.push_back(static_cast<int64_t>(n.fireAt - centerNow));
        return out;
    }
    // The day is fixed, so cases differ only by time of day.
    static DateTime At(int h, int m, int s) {
        return DateTime::FromParts(2026, 12, 24, h, m, s, 0, DateTime::Kind::Utc);
    }

    DateTime deviceNow = At(19, 59, 30);
    double centerNow = 1000.0;
    RecordingNotifications* recording = nullptr;
    NotificationManager* manager = nullptr;
};

// At 19:59:30 the hour 20 is 30 s away. At exactly 20:00:00 the answer is a whole day, not 0,
// which matters because a zero delay is skipped when scheduling. At 21:00 it is 24 - 1 = 23 hours.
TEST_F(RemindersTest, DailyRowFiresAtTheNextHourTodayOrTomorrow) {
    EXPECT_EQ(NotificationManager::DailyDelay(20, At(19, 59, 30)), 30);
    EXPECT_EQ(NotificationManager::DailyDelay(20, At(20, 0, 0)), 86400);
    EXPECT_EQ(NotificationManager::DailyDelay(20, At(21, 0, 0)), 23 * 3600);
}

TEST_F(RemindersTest, FocusLossSchedulesAndFocusGainCancels) {
    manager->OnApplicationFocus(false);
    // No chest time stored: the chest row is left out, the others stay; a zero delay is skipped.
    EXPECT_EQ(Delays(), (std::vector<int64_t>{86400, 30}));
    ASSERT_EQ(recording->channels().size(), 1u);
    EXPECT_EQ(recording->channels()[0].id, "QHNotification");
    EXPECT_EQ(recording->channels()[0].importance, 4);
    // Index 1 is the row of type "time": pending entries keep the table's order, and 19:59:30 to
    // 20:00 gives its 30 s.
    const auto& daily = recording->pending()[1];
    EXPECT_EQ(daily.title, "t2");
    EXPECT_EQ(daily.kind, "time");
    EXPECT_EQ(daily.smallIcon, "icon_0");

    manager->OnApplicationFocus(true);
    EXPECT_TRUE(recording->pending().empty());
    manager->OnApplicationFocus(false);
    EXPECT_EQ(recording->pending().size(), 2u) << "leaving again schedules a fresh set";
}

// The nearer reminder is due at 1000 + 30 = 1030. At 1029 nothing is shown, and at 1030 it is, so
// the due moment itself counts. A second Update at the same time shows nothing more, and the
// one-day reminder stays pending.
TEST_F(RemindersTest, DueRemindersAreShownOnceWhileAway) {
    manager->OnApplicationFocus(false);
    centerNow += 29;
    recording->Update();
    EXPECT_TRUE(recording->shown().empty());
    centerNow += 1;
    recording->Update();
    ASSERT_EQ(recording->shown().size(), 1u);
    recording->Update();
    EXPECT_EQ(recording->shown().size(), 1u);
    EXPECT_EQ(recording->pending().size(), 1u);
}

TEST_F(RemindersTest, ChestReminderNeedsAReadableTimeMoreThanAMinuteAway) {
    ADManager::Instance();  // the chest's charge time: 30 × 10 s = 300 s
    struct Case {
        std::string stored;
        bool scheduled;
    };
    // With a charge time of 300 s, a chest time stored 100 s ago leaves 200 s, which is scheduled.
    // One stored 255 s ago leaves 45 s, under the minute, so the chest row is dropped. Text that
    // cannot be read as a date drops just that row too.
    for (const Case& c : {Case{Culture::FormatDateTime(deviceNow.AddSeconds(-100)), true},   // ready in 200 s
                          Case{Culture::FormatDateTime(deviceNow.AddSeconds(-255)), false},  // ready in 45 s
                          Case{"not a date", false}}) {
        PlayerPrefs::SetString(NotificationManager::kChestTimeKey, c.stored);
        // Runs once per case without a cancel in between. The counts of 3, 2 and 2 hold only
        // because each call replaces the previous set instead of adding to it.
        manager->CheckLocalPush();
        const auto delays = Delays();
        EXPECT_EQ(delays.size(), c.scheduled ? 3u : 2u) << c.stored;
        if (c.scheduled) {
            EXPECT_EQ(delays[2], 200);
        }
        EXPECT_EQ(delays[0], 86400) << "the other reminders are kept: " << c.stored;
    }
}

// Changing the switch leaves the already scheduled set alone. The list is checked again after a
// focus gain and a further loss, and by then it must be empty, so the loss has scheduled nothing
// new.
TEST_F(RemindersTest, SwitchedOffCancelsAtTheNextFocusLoss) {
    manager->OnApplicationFocus(false);
    ASSERT_FALSE(recording->pending().empty());
    NotificationManager::SetPushingNotification(false);
    EXPECT_FALSE(recording->pending().empty()) << "the switch itself schedules and cancels nothing";
    manager->OnApplicationFocus(true);
    manager->OnApplicationFocus(false);
    EXPECT_TRUE(recording->pending().empty());
}

TEST_F(RemindersTest, AnUnregisteredChannelIsRefused) {
    // A separate centre is used because the installed one may already know the manager's channel.
    // With no channel registered, Send returns false and queues nothing.
    RecordingNotifications fresh;
    EXPECT_FALSE(fresh.Send({"t", "x", 0.0, "", "", "nope", ""}));
    EXPECT_TRUE(fresh.pending().empty());
}

// The manager's state is static and outlives a test, so it is reset on both sides. The clock is
// fixed before Instance() is called, so any date recorded at creation is already 5 March 2024.
class AnalyticsTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        AnalyticsManager::ResetForTests();
        TimeUtils::ResetForTests();
        TimeUtils::deviceUtcNow = [] {
            return DateTime::FromParts(2024, 3, 5, 10, 0, 0, 0, DateTime::Kind::Utc);
        };
        analytics = AnalyticsManager::Instance();
    }
    void TearDown() override {
        AnalyticsManager::ResetForTests();
        TimeUtils::ResetForTests();
        EngineFixture::TearDown();
    }
    // Reads the stored setting rather than the manager's memory, so what the tests see has really
    // been persisted. A missing key counts as an empty queue.
    static nlohmann::json Queue() {
        return nlohmann::json::parse(PlayerPrefs::GetString(AnalyticsManager::kQueueKey, "[]"));
    }
    static std::vector<std::string> Names() {
        std::vector<std::string> out;
        for (const auto& e : Queue()) out.push_back(e["name"]);
        return out;
    }
    AnalyticsManager* analytics = nullptr;
};

TEST_F(AnalyticsTest, EventsCarryTheInstallAndLogDatesAndWaitDurably) {
    EXPECT_EQ(AnalyticsManager::YYMMDD(DateTime::FromParts(2024, 3, 5)), "240305");
    analytics->SendEventLog("AppStart", "", "x");
    const auto q = Queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0]["name"], "AppStart");
    EXPECT_EQ(q[0]["params"]["install_date"], "240305");
    EXPECT_EQ(q[0]["params"]["log_date"], "240305");
    EXPECT_EQ(q[0]["params"]["option2"], "x");
    EXPECT_FALSE(q[0]["params"].contains("option1")) << "empty options are left out";
    EXPECT_EQ(q[0]["id"].get<std::string>().size(), 32u);
    // The install date is stored as the decimal tick count of the full moment, 10:00 included. The
    // six-digit form appears only in the event parameters.
    EXPECT_EQ(PlayerPrefs::GetString(AnalyticsManager::kInstallDateKey),
              std::to_string(DateTime::FromParts(2024, 3, 5, 10, 0, 0, 0, DateTime::Kind::Utc).ticks));
}

// The queue is filled to the cap with ids "0" upwards. One more event must leave the size
// unchanged, so exactly one entry goes: id "0" leaves the front, "1" takes its place and the new
// event stands at the back.
TEST_F(AnalyticsTest, AFullQueueDropsTheOldest) {
    nlohmann::json full = nlohmann::json::array();
    for (size_t i = 0; i < AnalyticsManager::kQueueCap; ++i)
        full.push_back({{"id", std::to_string(i)}, {"name", "old"}});
    PlayerPrefs::SetString(AnalyticsManager::kQueueKey, full.dump());
    analytics->SendEventLog("GameStart");
    const auto q = Queue();
    EXPECT_EQ(q.size(), AnalyticsManager::kQueueCap);
    EXPECT_EQ(q.front()["id"], "1");
    EXPECT_EQ(q.back()["name"], "GameStart");
}

TEST_F(AnalyticsTest, StageMilestonesOnceEachWithTheirOwnIdsAboveEight) {
    std::vector<int32_t> log;
    // The call catches up from stage 1 to the given stage, so reaching stage 3 with an empty log
    // yields all three stages. Ids of sent events go into `log`, which is why the same call below
    // returns nothing.
    EXPECT_EQ(AnalyticsManager::StageEvents(log, 3, true),
              (std::vector<std::string>{"Day1_clearstage01", "Stage_clear01", "Day1_clearstage02",
                                        "Stage_clear02", "Day1_clearstage03", "Stage_clear03"}));
    EXPECT_TRUE(AnalyticsManager::StageEvents(log, 3, true).empty()) << "the same run again sends nothing";

    // A fresh log, so that the ids recorded above cannot hide an event. With the first-day
    // argument false, only the clear events remain.
    std::vector<int32_t> later;
    EXPECT_EQ(AnalyticsManager::StageEvents(later, 2, false),
              (std::vector<std::string>{"Stage_clear01", "Stage_clear02"}));

    // Stage 9's markers would have been 9 and 17 — stage 1's clear and stage 9's first day.
    std::vector<int32_t> twelve;
    // Stage n puts its first-day event at index 2(n - 1) and its clear event right after it. Stage
    // 9 therefore starts at 16, and stage 12 ends at 23.
    const auto all = AnalyticsManager::StageEvents(twelve, 12, true);
    EXPECT_EQ(all.size(), 24u) << "every stage of twelve gets both events";
    EXPECT_EQ(all[16], "Day1_clearstage09");
    EXPECT_EQ(all[23], "Stage_clear12");
    // Sorting brings equal ids together, so adjacent_find reaching the end proves that all are
    // distinct.
    std::sort(twelve.begin(), twelve.end());
    EXPECT_EQ(std::adjacent_find(twelve.begin(), twelve.end()), twelve.end()) << "no id serves two markers";
    for (int32_t id : twelve)
        EXPECT_FALSE(id >= 43 && id <= 64) << id << " belongs to the costume and ad markers";
    // Stage 8 still uses the plain numbering, n for the first day and n + 8 for the clear.
    EXPECT_EQ(AnalyticsManager::Day1StageId(8), 8);
    EXPECT_EQ(AnalyticsManager::StageClearId(8), 16);
}

TEST_F(AnalyticsTest, AdAndCharacterAndScoreMilestones) {
    std::vector<int32_t> log;
    int32_t count = 0;
    bool f10 = false, f20 = false, f30 = false;
    // The record holds pointers to the locals above, so the log, the count and the flags carry
    // over from one call to the next. They must outlive the record.
    AnalyticsRecord r;
    r.logData = &log;
    r.rewardAdShowCount = &count;
    r.rewardAdFlags = {&f10, &f20, &f30};
    std::vector<std::string> sent;
    // Nothing in the test advances `count`, so the thirty steps depend on ViewAdEvents counting
    // one ad per call.
    for (int i = 1; i <= 30; ++i)
        for (const auto& e : AnalyticsManager::ViewAdEvents(r, true)) sent.push_back(e);
    EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                            [](const std::string& e) { return e.rfind("Day1_ad_reward", 0) == 0; }),
              10)
        << "the eleventh first-day ad sends no Day1_ad_reward";
    EXPECT_NE(std::find(sent.begin(), sent.end(), "Day1_ad_reward10"), sent.end());
    for (const char* w : {"Ad_Watch10", "Ad_Watch20", "Ad_Watch30"})
        EXPECT_EQ(std::count(sent.begin(), sent.end(), w), 1) << w;

    std::vector<int32_t> owned;
    // The number in the event is how many characters have been obtained so far, not the
    // character's index: 3 gives 01 and 4 gives 02. Asking again for one already in the list gives
    // no event.
    EXPECT_EQ(AnalyticsManager::CharacterEvent(owned, 3), "Costume_get01");
    EXPECT_EQ(AnalyticsManager::CharacterEvent(owned, 3), std::nullopt);
    EXPECT_EQ(AnalyticsManager::CharacterEvent(owned, 4), "Costume_get02");

    bool s[5] = {};
    const std::array<bool*, 5> flags{&s[0], &s[1], &s[2], &s[3], &s[4]};
    // A score of 1000 passes several levels, but one call reports one of them and sets its flag,
    // so the next call moves on to the following level. A score of 100 reaches none.
    EXPECT_EQ(AnalyticsManager::ScoreEvent(1000, flags), "Sore_200") << "one level per run";
    EXPECT_EQ(AnalyticsManager::ScoreEvent(1000, flags), "Score_400");
    EXPECT_EQ(AnalyticsManager::ScoreEvent(100, flags), std::nullopt);

    bool p[3] = {};
    // 45 passes the levels 20 and 40, reported one per call. The third call has nothing left that
    // 45 reaches.
    EXPECT_EQ(AnalyticsManager::PlayEvent(45, {&p[0], &p[1], &p[2]}), "Play_20");
    EXPECT_EQ(AnalyticsManager::PlayEvent(45, {&p[0], &p[1], &p[2]}), "Play_40");
    EXPECT_EQ(AnalyticsManager::PlayEvent(45, {&p[0], &p[1], &p[2]}), std::nullopt);
}

TEST_F(AnalyticsTest, EventsOfTheBusReachTheQueue) {
    // The test does not call the manager directly. The event travels over the game's bus, so it
    // reaches the queue only because the manager created in SetUp is listening.
    KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"GameStart"}));
}
}  // namespace

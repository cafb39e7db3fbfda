// Daily attendance (the series, the wrap to day 8, the rewards, the day change and the countdown)
// and the free-coin cool-downs of the progress record.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "core/GameEventType.h"
#include "core/VersionCheck.h"
#include "core/Culture.h"
#include "engine/PlayerPrefs.h"
#include "progress/AdCoolDown.h"

#include <climits>

namespace {
// Days 1 … 14: coin days, a boost day (day 2, boost 5), a CHAR day of an attendance character
// (day 3, character 9) and one of a coin character (day 4, character 3), a trophy day (day 5).
constexpr const char* kTables = R"({
  "character_list": [
    {"idx": 1, "type": "KOVA", "char_type": "FREE"},
    {"idx": 3, "type": "KOVA", "char_type": "COIN", "char_price": 500},
    {"idx": 9, "type": "LUMI", "char_type": "ATTEND"}
  ],
  "attend_list": [
    {"idx": 1, "reward_type": "COIN", "reward_value": 50},
    {"idx": 2, "reward_type": "BOOST", "reward_value": 5},
    {"idx": 3, "reward_type": "CHAR", "reward_value": 9},
    {"idx": 4, "reward_type": "CHAR", "reward_value": 3},
    {"idx": 5, "reward_type": "TROPHY", "reward_value": 1},
    {"idx": 6, "reward_type": "MAGNET", "reward_value": 6},
    {"idx": 7, "reward_type": "COIN", "reward_value": 70},
    {"idx": 8, "reward_type": "COIN", "reward_value": 80},
    {"idx": 9, "reward_type": "COIN", "reward_value": 90},
    {"idx": 10, "reward_type": "COIN", "reward_value": 100},
    {"idx": 11, "reward_type": "COIN", "reward_value": 110},
    {"idx": 12, "reward_type": "COIN", "reward_value": 120},
    {"idx": 13, "reward_type": "COIN", "reward_value": 130},
    {"idx": 14, "reward_type": "COIN", "reward_value": 140}
  ],
  "currency_list": [
    {"idx": 1, "purchase_type": "ADS", "reward_value": 100, "purchase_value": 30},
    {"idx": 7, "purchase_type": "ADS", "reward_value": 10, "purchase_value": 30},
    {"idx": 8, "purchase_type": "ADS", "reward_value": 5, "purchase_value": 30}
  ]
})";

// Checks the attendance and free-coin rules directly on the user record, passing in explicit times
// instead of waiting for a clock. Collect pays the row at the current index and uses up the day;
// CheckDayChange opens the next day when the date differs and wraps the index after day 14, so the
// tests alternate the two. ViewAds pays a free-coin row and starts the wait that GetRemainSeconds
// reports. Small tables are loaded for each test, and the remote version record is cleared so that
// waits come from the row unless a test sets one. The last test also covers the ad times that
// screens keep in PlayerPrefs.
class AttendanceTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        TableManager::Instance()->LoadTables("{}", kTables, "{}");
        // The record is static and some tests fill it in. Clearing it before and after each test
        // keeps one test's remote cool-down from replacing the row's minutes in another.
        GameManager::version.reset();
    }
    void TearDown() override {
        GameManager::version.reset();
        ProgressFixture::TearDown();
    }
    const TableContext_Data& Tables() { return *TableManager::Instance()->GetData(); }
    UserData& User() { return DataManager::GetData(); }
    // Collects today's reward at `now`, then moves to the next calendar day.
    std::optional<UserData::AttendInfo::Granted> CollectAndSleep(DateTime& now) {
        // The caller's clock is passed by reference and moved on a day, so repeated calls walk
        // through the series. The reward is taken before the day change, which would otherwise
        // already have reopened the record.
        auto g = User().attendInfo.Collect(User(), Tables(), now);
        now = now.AddDays(1);
        User().attendInfo.CheckDayChange(User().commonInfo.isViewAttend, now);
        return g;
    }
};

TEST_F(AttendanceTest, FourteenDaysThenTheSecondWeekRepeatsFromDayEight) {
    DateTime now = GameNow();
    // The index counts from zero: 13 collections leave it at 13, which is the row of day 14.
    for (int day = 1; day <= 13; ++day) CollectAndSleep(now);
    auto& a = User().attendInfo;
    EXPECT_EQ(a.currentAttendIndex, 13);
    // Collected without the helper, whose day change would wrap the index before the value 14
    // could be seen.
    ASSERT_TRUE(a.Collect(User(), Tables(), now));  // day 14
    EXPECT_EQ(a.currentAttendIndex, 14) << "collecting day 14 moves the index past the table";
    EXPECT_FALSE(a.IsCanAttend());

    now = now.AddDays(1);
    EXPECT_TRUE(a.CheckDayChange(User().commonInfo.isViewAttend, now));
    // Index 7 is the eighth row, so the first week is not repeated and the next payment is 80.
    EXPECT_EQ(a.currentAttendIndex, 7) << "after midnight the calendar shows day 8 again";
    EXPECT_TRUE(a.IsCanAttend());
    const int coins = User().commonInfo.coin;
    a.Collect(User(), Tables(), now);
    EXPECT_EQ(User().commonInfo.coin, coins + 80) << "day 8's coins";
}

TEST_F(AttendanceTest, SkippedDaysGiveTheNextDayOfTheSeries) {
    DateTime now = GameNow();
    CollectAndSleep(now);  // day 1
    // The helper has already moved to the second day, so this visit comes six days after the first
    // collection. The index follows collections, not dates, and is still 1, the boost row.
    now = now.AddDays(5);
    auto& a = User().attendInfo;
    ASSERT_TRUE(a.CheckDayChange(User().commonInfo.isViewAttend, now));
    auto g = a.Collect(User(), Tables(), now);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->type, Attend_Node::RewardType::BOOST) << "day 2, not a later day";
    EXPECT_EQ(a.currentAttendIndex, 2);
}

TEST_F(AttendanceTest, RewardsByDayKind) {
    DateTime now = GameNow();
    UserData::CommonInfo& info = User().commonInfo;
    const int coins = info.coin;
    CollectAndSleep(now);
    EXPECT_EQ(info.coin, coins + 50);

    auto boost = CollectAndSleep(now);
    // The row's value 5 names the item, not the amount. The count is absolute, so it relies on the
    // record starting without that item.
    EXPECT_EQ(info.GetItemCount(5), 2) << "a boost day gives two items of its boost";
    EXPECT_EQ(boost->itemCount, 2);

    auto attendChar = CollectAndSleep(now);
    EXPECT_TRUE(attendChar->characterGiven);
    EXPECT_TRUE(User().characterInfo.HasCharacter(9));
    EXPECT_EQ(User().characterInfo.currentCharacter, 9) << "granting selects it";

    const int before = info.coin;
    auto coinChar = CollectAndSleep(now);
    // Collect still returns a result for a day that gives nothing; characterGiven is what tells
    // the two CHAR days apart.
    EXPECT_FALSE(coinChar->characterGiven);
    EXPECT_FALSE(User().characterInfo.HasCharacter(3)) << "a coin character is not given away";
    EXPECT_EQ(info.coin, before) << "nor charged for";
    EXPECT_EQ(User().attendInfo.currentAttendIndex, 4) << "the day still advances";

    CollectAndSleep(now);  // trophy: nothing
    EXPECT_EQ(info.coin, before);
    CollectAndSleep(now);  // a boost kind of its own (MAGNET) counts as a boost day
    // MAGNET is a separate reward type, yet it takes the same path: its value 6 names the item and
    // two are given.
    EXPECT_EQ(info.GetItemCount(6), 2);
}

TEST_F(AttendanceTest, OnceADayAndTheDayChangeNeedsAnotherDate) {
    DateTime now = GameNow();
    auto& a = User().attendInfo;
    // Set by hand so that its clearing on the day change, and its survival within the same day,
    // can both be seen.
    User().commonInfo.isViewAttend = true;
    ASSERT_TRUE(a.Collect(User(), Tables(), now));
    EXPECT_FALSE(a.Collect(User(), Tables(), now.AddSeconds(60))) << "a second collection the same day";
    EXPECT_EQ(a.currentAttendIndex, 1);
    EXPECT_FALSE(a.CheckDayChange(User().commonInfo.isViewAttend, now.AddSeconds(3600)));
    EXPECT_TRUE(User().commonInfo.isViewAttend);
    // The first instant of the next date, which shows that the change goes by calendar date and
    // not by 24 hours since the collection.
    const DateTime nextDay = now.Date().AddDays(1);
    EXPECT_TRUE(a.CheckDayChange(User().commonInfo.isViewAttend, nextDay));
    EXPECT_FALSE(User().commonInfo.isViewAttend) << "the day change lets the lobby open the calendar again";
    EXPECT_EQ(a.today, nextDay);
}

TEST_F(AttendanceTest, MovingTheClockBackAndForthGivesAtMostOneExtraDayPerChange) {
    auto& a = User().attendInfo;
    const DateTime d = GameNow();  // a real day, 10:02
    int collected = 0;
    // What the calendar does when shown at `at`: the day-change check, then the collect button.
    auto visit = [&](DateTime at) {
        a.CheckDayChange(User().commonInfo.isViewAttend, at);
        // Collect returns an empty optional when the day is used up, so only granted days are
        // counted.
        if (a.Collect(User(), Tables(), at)) ++collected;
    };
    struct Step {
        double days;  // the clock's distance from the real day
        int total;    // collections so far
        const char* what;
    };
    // The order matters, because each visit builds on the state left by the earlier ones. After
    // the visit at 9 days, 2.05 is refused since that date was collected at step 2, but 3 is
    // granted although it lies before day 9. Comparing with the latest collected date alone would
    // fail one of these rows.
    const Step steps[] = {
        {0, 1, "today"},
        {0.01, 1, "the same day, later"},
        {1, 2, "a day ahead: tomorrow's reward early"},
        {0.02, 2, "back again: nothing"},
        {1, 2, "ahead again: that day was had"},
        {1.1, 2, "the real next day: not given again"},
        {2, 3, "the day after: the next reward"},
        {9, 4, "a week ahead"},
        {2.05, 4, "back to the real day: nothing, and not shut for a week"},
        {3, 5, "the real day after"},
    };
    for (const Step& s : steps) {
        // Offsets are fractions of a day: 0.02 is 28.8 minutes, still the same date, and 1.1 is 26
        // hours 24 minutes, the date already collected at step 1.
        visit(d.AddSeconds(s.days * 86400.0));
        EXPECT_EQ(collected, s.total) << s.what;
    }
}

TEST_F(AttendanceTest, CountdownToMidnight) {
    struct Case {
        int h, m, s;
        int64_t left;
    };
    // Midnight itself gives the full 86400 seconds rather than 0. From 19:59:30 there are 4 hours
    // and 30 seconds left: 14400 + 30 = 14430.
    for (const Case& c :
         {Case{23, 59, 59, 1}, Case{0, 0, 0, 86400}, Case{12, 0, 0, 43200}, Case{19, 59, 30, 14430}}) {
        const DateTime at = DateTime::FromParts(2026, 12, 24, c.h, c.m, c.s, 0, DateTime::Kind::Utc);
        EXPECT_EQ(UserData::AttendInfo::SecondsToMidnight(at), c.left) << c.h << ":" << c.m << ":" << c.s;
    }
}

TEST_F(AttendanceTest, AShortTableUsesUpTheDayWithoutAReward) {
    // Replaces the tables from SetUp with a single row, so index 3 below points past the end.
    TableManager::Instance()->LoadTables(
        "{}", R"({"attend_list": [{"idx": 1, "reward_type": "COIN", "reward_value": 5}]})", "{}");
    auto& a = User().attendInfo;
    a.currentAttendIndex = 3;
    const int coins = User().commonInfo.coin;
    auto g = a.Collect(User(), Tables(), GameNow());
    // A result is returned even without a row, and the index still moves from 3 to 4, so a short
    // table does not leave the player stuck on one day.
    ASSERT_TRUE(g);
    EXPECT_EQ(User().commonInfo.coin, coins);
    EXPECT_EQ(a.currentAttendIndex, 4);
}

TEST_F(AttendanceTest, FreeCoinCoolDownFollowsTheRemoteTimeOrTheRowsMinutes) {
    const Currency_Node row = Tables().currency_list[0];
    auto& c = User().currencyInfo;
    const DateTime t0 = kDeviceUtc;
    const int coins = User().commonInfo.coin;
    EXPECT_EQ(c.GetRemainSeconds(row, t0), 0);
    ASSERT_TRUE(c.ViewAds(row, t0));
    EXPECT_EQ(User().commonInfo.coin, coins + 100);
    // 30 minutes are 1800 seconds, less the 60 already passed: 1740.
    EXPECT_EQ(c.GetRemainSeconds(row, t0.AddSeconds(60)), 30 * 60 - 60)
        << "no remote record: the row's 30 minutes";
    EXPECT_FALSE(c.ViewAds(row, t0.AddSeconds(60))) << "a repeated reward during the cool-down pays nothing";
    EXPECT_EQ(User().commonInfo.coin, coins + 100);

    GameManager::version = VersionCheck::Parse(kDefaultVersionCheckText);
    // The remote time applies at once to a view made before it arrived: 600 - 599 = 1. Counting
    // from t0 also shows that the refused attempt at 60 seconds did not restart the wait.
    EXPECT_EQ(c.GetRemainSeconds(row, t0.AddSeconds(599)), 1) << "the remote Shop_Ad_Time, 600 s";
    EXPECT_EQ(c.GetRemainSeconds(row, t0.AddSeconds(600)), 0);
    // The limit is inclusive: at exactly 600 seconds the row pays again.
    EXPECT_TRUE(c.ViewAds(row, t0.AddSeconds(600)));
}

TEST_F(AttendanceTest, RowSevenNeverCoolsDownAndOnlyFreeCoinRowsPay) {
    auto& c = User().currencyInfo;
    const Currency_Node seven = Tables().currency_list[1];
    ASSERT_TRUE(c.ViewAds(seven, kDeviceUtc));
    EXPECT_EQ(c.GetRemainSeconds(seven, kDeviceUtc.AddSeconds(1)), 0);
    // Paid again after one second, although the row carries the same 30 minutes as the others.
    EXPECT_TRUE(c.ViewAds(seven, kDeviceUtc.AddSeconds(1)));

    // A copy, so changing the purchase type leaves the loaded table alone. The refusal comes from
    // the type, since this row has not been viewed and has no wait running.
    Currency_Node paid = Tables().currency_list[2];
    paid.purchase_type = static_cast<PurchaseType>(1);
    const int coins = User().commonInfo.coin;
    EXPECT_FALSE(c.ViewAds(paid, kDeviceUtc));
    EXPECT_EQ(User().commonInfo.coin, coins);
}

TEST_F(AttendanceTest, AWatchedFreeCoinAdAnnouncesItself) {
    EventWatcher* w = Watch({GameEventType::Watch_Ads_Currency_Complete});
    // The watcher is registered first, and no frame is stepped before the check, so the event must
    // be sent during the call itself.
    User().currencyInfo.ViewAds(Tables().currency_list[0], kDeviceUtc);
    EXPECT_EQ(w->seen.size(), 1u);
}
}  // namespace

namespace {
TEST_F(AttendanceTest, AStoredAdTimeAheadOfTheClockWaitsOneCoolDownAtMost) {
    // Free coins: a remote cool-down near the int32 limit and a last view a century ahead.
    GameManager::version = VersionCheck{};
    GameManager::version->Shop_Ad_Time = INT32_MAX - 1;
    const Currency_Node row = Tables().currency_list[0];
    auto& c = User().currencyInfo;
    // 36500 days are 3,153,600,000 seconds, more than an int32 can hold, so a plain difference
    // between the stored time and now would not fit the result.
    c.lastAdsTimeDict[row.idx] = kDeviceUtc.AddDays(36500);
    const int32_t left = c.GetRemainSeconds(row, kDeviceUtc);
    EXPECT_GT(left, 0);
    EXPECT_LE(left, INT32_MAX - 1);
    GameManager::version->Shop_Ad_Time = 600;
    // The wait is capped at one full cool-down, however far ahead the stored time was.
    EXPECT_EQ(c.GetRemainSeconds(row, kDeviceUtc), 600) << "counted from now";
    // Reaching 0 requires an earlier look to have replaced the stored time; if it were still a
    // century ahead, this would give 600 again.
    EXPECT_EQ(c.GetRemainSeconds(row, kDeviceUtc.AddSeconds(600)), 0);

    // The screens' stored times (upgrade ad, upgrade chest, shop, free-coin slot): the same rule,
    // and the corrected time is stored so the wait does not restart at every look.
    for (const char* key : {"UI_Upgrade_AdRemain", "UI_Upgrade_Gacha_AdRemain", "UI_Shop_AdRemain",
                            "UI_Currency_AdRemain"}) {
        PlayerPrefs::SetString(key, Culture::FormatDateTime(GameNow().AddDays(400)));
        // The second argument is in seconds: a time stored 400 days ahead shrinks to a wait of 720
        // seconds, checked within one second because the clock may move between the calls.
        const auto next = AdCoolDown::NextAllowed(key, 720);
        ASSERT_TRUE(next) << key;
        EXPECT_NEAR(AdCoolDown::SecondsUntil(next), 720.0, 1.0) << key;
        const auto stored = Culture::ParseDateTime(PlayerPrefs::GetString(key));
        ASSERT_TRUE(stored) << key;
        // The saved time must no longer lie in the future, so the next look counts down from it
        // instead of starting another full wait.
        EXPECT_LE(*stored, TimeUtils::NOW()) << key;
    }
}
}  // namespace

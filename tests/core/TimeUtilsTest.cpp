/*
 * Checks a game clock that starts from the device clock, switches to the date an HTTP server
 * sends, and from then on counts by itself. The fixture freezes the device clock, so any time that
 * passes comes from stepped frames, at 60 to the second. The sync runs as a routine on a host
 * component: it ends once a date has arrived or when no server is set, and otherwise waits two
 * seconds and asks again. Requests complete outside the frame loop, so a test waits for them and
 * then steps a frame before it looks at the result. The base and the overrides are static state,
 * which is why they are reset around each fixture test.
 */
#include "core/TimeUtils.h"

#include <gtest/gtest.h>

#include "core/WebRequest.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"
#include "support/TinyHttpServer.h"

namespace {

// Has no behaviour of its own; it gives the sync routine a component to run on, and its
// HasRoutines() tells whether the sync is still trying.
struct ClockHost : Component {};

class TimeUtilsTest : public EngineFixture {
protected:
    // The reset comes before the overrides, so nothing an earlier test left behind mixes with
    // them. With an offset of nine hours, the frozen midnight UTC reads as 09:00 on the game
    // clock.
    void SetUp() override {
        EngineFixture::SetUp();
        TimeUtils::ResetForTests();
        TimeUtils::tzOverride = 9 * 3600;
        TimeUtils::deviceUtcNow = [] { return DateTime::FromParts(2026, 1, 1, 0, 0, 0, 0, DateTime::Kind::Utc); };
        host = GameObject::Create("clock")->AddComponent<ClockHost>();
    }
    // Requests in flight finish first, while the state and the engine their answers belong to
    // still exist.
    void TearDown() override {
        WebRequest::WaitUntilIdle();
        TimeUtils::ResetForTests();
        EngineFixture::TearDown();
    }
    // One frame after every request in flight has answered, so its answer is delivered.
    void SettleFrame() {
        WebRequest::WaitUntilIdle();
        StepFrames(1);
    }
    ClockHost* host = nullptr;
};

double SecondsBetween(const DateTime& later, const DateTime& earlier) { return later.SecondsSince(earlier); }

TEST_F(TimeUtilsTest, BeforeAnySyncTheDeviceClockStandsInAndKeepsCounting) {
    const DateTime first = TimeUtils::NOW();
    EXPECT_EQ(first, DateTime::FromParts(2026, 1, 1, 9));  // UTC plus the base offset
    EXPECT_EQ(first.kind, DateTime::Kind::Utc);            // marked as the progress record stores it
    StepFrames(90);
    // 90 frames at 60 a second make 1.5 s. The device clock stands still, so the advance can only
    // come from the frames.
    EXPECT_NEAR(SecondsBetween(TimeUtils::NOW(), first), 1.5, 1e-6);
    // A device clock moved by the player changes nothing once the base exists.
    TimeUtils::deviceUtcNow = [] { return DateTime::FromParts(2030, 1, 1, 0, 0, 0, 0, DateTime::Kind::Utc); };
    // Reading the device clock again would show a jump of four years here.
    EXPECT_NEAR(SecondsBetween(TimeUtils::NOW(), first), 1.5, 1e-6);
}

TEST_F(TimeUtilsTest, LocalDatesFollowTheZonesDaylightSavingTheGameClockKeepsItsBaseOffset) {
    // Central European zone: +1 h, +2 h from the last Sunday of March to the last of October.
    ScopedEnv zone("TZ", "CET-1CEST,M3.5.0,M10.5.0/3");
    // SetUp fixed the offset at nine hours; it has to go before the TZ variable can take effect.
    TimeUtils::tzOverride.reset();
    struct Case {
        DateTime utc;
        DateTime local;  // the device's wall clock
        DateTime game;   // the game clock: base offset only
    };
    // In July the two clocks can disagree even on the day: 22:30 UTC is 00:30 on 2 July by the
    // wall clock at +2 h, but still 23:30 on 1 July by the game clock at +1 h. In January both are
    // at +1 h and agree.
    const Case cases[] = {
        {DateTime::FromParts(2026, 7, 1, 22, 30), DateTime::FromParts(2026, 7, 2, 0, 30), DateTime::FromParts(2026, 7, 1, 23, 30)},
        {DateTime::FromParts(2026, 7, 1, 18, 0), DateTime::FromParts(2026, 7, 1, 20, 0), DateTime::FromParts(2026, 7, 1, 19, 0)},
        {DateTime::FromParts(2026, 1, 15, 23, 30), DateTime::FromParts(2026, 1, 16, 0, 30), DateTime::FromParts(2026, 1, 16, 0, 30)},
    };
    for (const Case& c : cases) {
        // The first NOW() fixes a base that later changes of the device clock do not move, so
        // without a reset the second case would still run on the first one's moment.
        TimeUtils::ResetForTests();
        const DateTime utc{c.utc.ticks, DateTime::Kind::Utc};
        TimeUtils::deviceUtcNow = [utc] { return utc; };
        EXPECT_EQ(TimeUtils::DeviceNow().ticks, c.local.ticks) << c.utc.ticks;
        EXPECT_EQ(TimeUtils::NOW().ticks, c.game.ticks) << c.utc.ticks;
        EXPECT_EQ(TimeUtils::LocalNow().ticks, c.local.ticks) << "the game clock's moment on the wall clock";
    }
}

TEST_F(TimeUtilsTest, TheServersDateReplacesTheBaseAndRunsOnRealTime) {
    TinyHttpServer server(tempDir(), "Sun, 06 Nov 1994 08:49:37 GMT");
    ASSERT_TRUE(server.ok());
    TimeUtils::serverOverride = server.address();
    // With a base already in place, the test shows that the server's date replaces it and does not
    // merely fill a gap.
    TimeUtils::NOW();  // a device-clock base first
    host->StartRoutine(TimeUtils::getUtcTime());
    SettleFrame();
    EXPECT_EQ(server.Count("/"), 1);
    ASSERT_FALSE(host->HasRoutines());
    // 08:49:37 GMT plus the nine hours of the fixture is 17:49:37.
    const DateTime synced = DateTime::FromParts(1994, 11, 6, 17, 49, 37);
    EXPECT_NEAR(SecondsBetween(TimeUtils::NOW(), synced), 0.0, 1e-6);
    // Two seconds is also the retry interval, so the request count below would rise if the routine
    // were still asking.
    StepFrames(120);
    EXPECT_NEAR(SecondsBetween(TimeUtils::NOW(), synced), 2.0, 1e-6);
    EXPECT_EQ(server.Total(), 1);  // synced once, never asked again
}

TEST_F(TimeUtilsTest, AFailedSyncRetriesEveryTwoSecondsOfRealTime) {
    TinyHttpServer server(tempDir(), "");  // answers, but without a date
    ASSERT_TRUE(server.ok());
    TimeUtils::serverOverride = server.address();
    host->StartRoutine(TimeUtils::getUtcTime());
    SettleFrame();
    EXPECT_EQ(server.Total(), 1);
    Time::setTimeScale(0.0f);  // a paused game keeps trying
    // 100 frames are about 1.67 s, still short of the two seconds even with the frames SettleFrame
    // adds. The 30 further on bring it to about 2.2 s, enough for exactly one retry.
    StepFrames(100);
    SettleFrame();
    EXPECT_EQ(server.Total(), 1);
    StepFrames(30);
    SettleFrame();
    EXPECT_EQ(server.Total(), 2);
    EXPECT_TRUE(host->HasRoutines());
    EXPECT_EQ(TimeUtils::NOW(), DateTime::FromParts(2026, 1, 1, 9));  // still the device clock
}

TEST_F(TimeUtilsTest, ADateBeyondTheYear9999IsNoDateAndTheDeviceClockStaysIn) {
    // The last second of the year 9999 still parses, which pins the limit from the inside.
    EXPECT_TRUE(TimeUtils::ParseHttpDate("Fri, 31 Dec 9999 23:59:59 GMT"));
    EXPECT_FALSE(TimeUtils::ParseHttpDate("Sun, 06 Nov 200000 08:49:37 GMT"));
    TinyHttpServer server(tempDir(), "Sun, 06 Nov 200000 08:49:37 GMT");
    ASSERT_TRUE(server.ok());
    TimeUtils::serverOverride = server.address();
    host->StartRoutine(TimeUtils::getUtcTime());
    SettleFrame();
    EXPECT_EQ(server.Total(), 1);
    EXPECT_TRUE(host->HasRoutines());  // asks again later, as for a missing header
    EXPECT_EQ(TimeUtils::NOW(), DateTime::FromParts(2026, 1, 1, 9));
}

TEST_F(TimeUtilsTest, ADeadServerIsAskedAgainAfterTwoSeconds) {
    TimeUtils::serverOverride = "127.0.0.1:" + std::to_string(TinyHttpServer::UnusedPort());
    // There is no server to count requests, so started ones are counted, as a difference because
    // the counter may not begin at zero.
    const size_t before = WebRequest::Started();
    host->StartRoutine(TimeUtils::getUtcTime());
    SettleFrame();
    EXPECT_EQ(WebRequest::Started() - before, 1u);
    StepFrames(100);  // 1.7 s after the refusal: not yet
    SettleFrame();
    EXPECT_EQ(WebRequest::Started() - before, 1u);
    StepFrames(30);
    SettleFrame();
    EXPECT_EQ(WebRequest::Started() - before, 2u);
    EXPECT_TRUE(host->HasRoutines());
    EXPECT_FALSE(TimeUtils::firstCall);
}

// Without a server the routine ends on its first frame and sends nothing, unlike a server that
// fails, which is asked again.
TEST_F(TimeUtilsTest, NoTimeServerMeansNoSync) {
    PlayerPrefs::DeleteKey("TimeServer");
    EXPECT_EQ(TimeUtils::TimeServer(), "");
    host->StartRoutine(TimeUtils::getUtcTime());
    StepFrames(1);
    EXPECT_FALSE(host->HasRoutines());
    EXPECT_EQ(WebRequest::InFlight(), 0u);
    PlayerPrefs::SetString("TimeServer", "time.example:80");
    EXPECT_EQ(TimeUtils::TimeServer(), "time.example:80");
    // The override wins although a server is stored in the preferences.
    TimeUtils::serverOverride = "flag.example";
    EXPECT_EQ(TimeUtils::TimeServer(), "flag.example");
}

TEST(TimeUtilsDateHeader, ReadsTheHttpDateForms) {
    const DateTime expected = DateTime::FromParts(1994, 11, 6, 8, 49, 37);
    // The same moment in the three date forms HTTP allows. The second has a two-digit year, where
    // 94 must become 1994; the third pads the day with a space and names no zone, yet is read as
    // UTC.
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994"}) {
        auto parsed = TimeUtils::ParseHttpDate(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, expected) << text;
        EXPECT_EQ(parsed->kind, DateTime::Kind::Utc);
    }
    EXPECT_FALSE(TimeUtils::ParseHttpDate(""));
    EXPECT_FALSE(TimeUtils::ParseHttpDate("yesterday-ish"));
}

}  // namespace

// UserData::LogInfo: the install moment is fixed once, from the game clock, and stored.
#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace {

using LogInfoTest = ProgressFixture;

TEST_F(LogInfoTest, InstallDateIsFixedOnFirstNeedAndKept) {
    // An empty installDate is the trigger: the first InstallDate() call takes the game clock and
    // writes its ticks as decimal text into the field, and later calls read that text back.
    UserData::LogInfo log;
    const DateTime first = log.InstallDate();
    EXPECT_EQ(first.ticks, GameNow().ticks);
    EXPECT_EQ(first.kind, DateTime::Kind::Unspecified);
    EXPECT_EQ(log.installDate, std::to_string(GameNow().ticks));

    StepFrames(120);  // the clock moves on; the install moment does not
    EXPECT_EQ(log.InstallDate(), first);
    // GameNow() stays at the fixture's starting moment while TimeUtils::NOW() advances, so
    // matching it after 120 frames shows the field was not stamped again.
    EXPECT_EQ(log.installDate, std::to_string(GameNow().ticks));
}

TEST_F(LogInfoTest, AStoredInstallDateIsReadNotReplaced) {
    UserData::LogInfo log;
    const DateTime stored = DateTime::FromParts(2025, 7, 1, 12, 0, 0);
    log.installDate = std::to_string(stored.ticks);
    EXPECT_EQ(log.PeekInstallDate(), stored);
    EXPECT_EQ(log.InstallDate(), stored);
    EXPECT_EQ(log.installDate, std::to_string(stored.ticks));
}

TEST_F(LogInfoTest, TheFirstSavedTextAlreadyHoldsTheInstallMoment) {
    // CreateNew must stamp the date before the record is turned into text. Otherwise a record read
    // back later would take its install moment from that later clock.
    UserData data = UserData::CreateNew(*TableManager::Instance()->GetData());
    const std::string text = data.ToJsonText();
    auto back = UserData::FromJsonText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->logInfo.installDate, std::to_string(GameNow().ticks));
    StepFrames(600);
    ASSERT_GT(TimeUtils::NOW(), GameNow());
    EXPECT_EQ(back->logInfo.InstallDate().ticks, GameNow().ticks);
}

TEST_F(LogInfoTest, UnreadableTickTextGivesTheSmallestDateAndIsLeftAlone) {
    // The texts fail in different ways: no digits, a letter after digits, a minus sign, and twenty
    // digits, which overflow 64 bits.
    for (const char* text : {"soon", "12x", "-5", "99999999999999999999"}) {
        UserData::LogInfo log;
        log.installDate = text;
        EXPECT_EQ(log.InstallDate(), DateTime::MinValue()) << text;
        EXPECT_EQ(log.installDate, text);
    }
}

}  // namespace

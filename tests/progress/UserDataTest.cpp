// The progress record: a new player's values, the exact stored text, and how text reads back.
#include <gtest/gtest.h>

#include <limits>

#include "ProgressFixture.h"
#include "progress/UserData.h"

namespace {

// The tests build a UserData record from the tables, by hand or from JSON text, and compare its
// members and its written text with literal values. ToJsonText is held to an exact member order
// and number form, while FromJsonText has to cope with missing, unknown or mistyped members and
// refuse text that is not one complete object. Computed members such as GetGoal and InstallDate
// are written into the text but never taken from it. The expected ids, prices, goals and dates
// follow the rows held by TableManager and the time given by GameNow(), so changing either means
// changing the literals here.
class UserDataTest : public ProgressFixture {
protected:
    // Dereferences the manager's data without a check, so the tables have to be loaded before the
    // first call.
    static const TableContext_Data& Tables() { return *TableManager::Instance()->GetData(); }
};

// Builds the inside of the achievementData object for an untouched record; the caller supplies the
// braces around it. The keys stand in the order the writer emits them, which is not alphabetical,
// and moving one breaks the exact text comparison.
std::string AchievementEntries() {
    std::string out;
    for (const char* key :
         {"GSCORE", "GCOIN", "ASCORE", "ACOIN", "STAGE", "CHAR", "PLAY", "BOOST", "REVIVE", "SNS"}) {
        // The string is empty only on the first pass, so the comma lands between entries and never
        // before the first or after the last.
        if (!out.empty()) out += ",";
        out += std::string("\"") + key + "\":{\"valueList\":[],\"value1\":0,\"value2\":0,\"value3\":0}";
    }
    return out;
}

// Despite the name, some values do not depend on the tables: the test without tables still finds
// 100 coins, ten achievement entries and seven boost levels.
TEST_F(UserDataTest, NewPlayerRecordTakesItsValuesFromTheTables) {
    UserData data = UserData::CreateNew(Tables());
    const auto& c = data.commonInfo;
    EXPECT_EQ(c.coin, 100);
    EXPECT_TRUE(c.isTutorial);
    EXPECT_EQ(c.lastStage, 1);
    EXPECT_EQ(c.boostItemLevels,
              (std::map<int32_t, int32_t>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
    EXPECT_TRUE(c.boostItems.empty());

    // Free characters not opened by a quest, in table order, the first selected; score rows
    // with their price and family (the first row of an idx wins).
    const auto& ch = data.characterInfo;
    EXPECT_EQ(ch.ownedCharacterList, (std::vector<int32_t>{1, 5}));
    EXPECT_EQ(ch.currentCharacter, 1);
    // Characters 4 and 7 are keys of both maps and absent from the owned list: a score character
    // has a price and a family but is not owned at the start.
    EXPECT_EQ(ch.ScoreAddCharacterList, (std::map<int32_t, int32_t>{{4, 1000}, {7, 3000}}));
    EXPECT_EQ(ch.ScoreAddCharacterTypeList, (std::map<int32_t, std::string>{{4, "LUMI"}, {7, "SPECIAL"}}));
    EXPECT_TRUE(ch.watchingAds.empty() && ch.movedLink.empty() && ch.newAddCharacter.empty());

    EXPECT_EQ(data.achievementInfo.achievementData.size(), 10u);
    EXPECT_TRUE(data.achievementInfo.achievementData.contains(UserActionType::SNS));
    EXPECT_EQ(data.achievementInfo.achievementCompleteList,
              (std::map<std::string, bool>{{"ach_play", false}, {"lb_best", false}}));

    // ASSERT stops the test here if the list is short, because the next lines index it directly.
    ASSERT_EQ(data.questInfo.progressList.size(), 3u);
    // quest_index is the number given by the table row (10, 11 and 12 here), not the position in
    // the list. No entry has number 0, so currentProgressIndex 0 can only mean the first position.
    EXPECT_EQ(data.questInfo.progressList[1].quest_index, 11);
    EXPECT_EQ(data.questInfo.progressList[1].quest_id, "Q_CHAR");
    EXPECT_EQ(data.questInfo.currentProgressIndex, 0);

    EXPECT_EQ(data.attendInfo.today, GameNow());
    // The kind is checked on its own because it decides the stored form: a Utc date ends in Z,
    // while the unmarked MinValue of lastAttend is written without it.
    EXPECT_EQ(data.attendInfo.today.kind, DateTime::Kind::Utc);
    EXPECT_EQ(data.attendInfo.lastAttend, DateTime::MinValue());

    // Only the ads rows of the free-coin table get a cool-down.
    EXPECT_EQ(data.currencyInfo.lastAdsTimeDict,
              (std::map<int32_t, DateTime>{{1, DateTime::MinValue()}, {3, DateTime::MinValue()}}));
    // Creating the record does not fix the install date. That happens when InstallDate() is first
    // asked for, or when the record is written.
    EXPECT_TRUE(data.logInfo.installDate.empty());
}

// Empty tables must not make creation fail. Lists built from rows stay empty, and with no free
// character to select the current one is 0.
TEST_F(UserDataTest, NewPlayerRecordWithoutTablesHasNoRows) {
    UserData data = UserData::CreateNew(TableContext_Data{});
    EXPECT_EQ(data.commonInfo.coin, 100);
    EXPECT_EQ(data.characterInfo.currentCharacter, 0);
    EXPECT_TRUE(data.characterInfo.ownedCharacterList.empty());
    EXPECT_EQ(data.achievementInfo.achievementData.size(), 10u);
    EXPECT_TRUE(data.questInfo.progressList.empty());
    EXPECT_EQ(data.commonInfo.boostItemLevels.size(), 7u);
}

// Compares the whole text, so member order, spacing and number form all count. A renamed or
// reordered member fails here even if it would still read back.
TEST_F(UserDataTest, StoredTextOfANewPlayerIsExact) {
    UserData data = UserData::CreateNew(Tables());
    // installDate holds the tick count as a decimal string, and InstallDate shows the same moment
    // as a date. The new record has an empty installDate, yet the text expects the ticks, so the
    // writer must fix the value before it emits the first of the two.
    const std::string ticks = std::to_string(GameNow().ticks);
    // Adjacent raw strings join at compile time; the plus signs only splice in the two pieces
    // built at run time. Floats keep a decimal point even when whole (0.0), and the seconds
    // 3.4500000 lose their trailing zeros and become 03.45.
    const std::string expected =
        R"({"commonInfo":{"highScore":0,"lastScore":0,"totalScore":0,"comboValue":0.0,"comboScore":0.0,)"
        R"("minusFeverNum":0.0,"plusFeverNum":0.0,"feverTime":0.0,"feverAddPercent":0.0,"UserDieCount":0,)"
        R"("lastCoin":0,"lastStage":1,"coin":100,"boostItems":{},)"
        R"("boostItemLevels":{"1":1,"2":1,"3":1,"4":1,"5":1,"6":1,"7":1},"enableBoostItemIndex":0,)"
        R"("usedBoostItemIndex":0,"enableRevive":false,"isViewIntro":false,"isTutorial":true,"isViewAttend":false,)"
        R"("isNewHighScore":false,"ViewRewardCnt":0,"eventLogScoreCheck200":false,"eventLogScoreCheck400":false,)"
        R"("eventLogScoreCheck600":false,"eventLogScoreCheck800":false,"eventLogScoreCheck1000":false,)"
        R"("InGamePlayeventLogCheck20":false,"InGamePlayeventLogCheck40":false,"InGamePlayeventLogCheck60":false,)"
        R"("InGamePlayCount":0,"RewardAdeventLogCheck10":false,"RewardAdeventLogCheck20":false,)"
        R"("RewardAdeventLogCheck30":false,"RewardAdShowCount":0,"First_Story":false,"LoginBonus":false},)"
        R"("characterInfo":{"currentCharacter":1,"ownedCharacterList":[1,5],"watchingAds":{},"movedLink":{},)"
        R"("ScoreAddCharacterList":{"4":1000,"7":3000},"ScoreAddCharacterTypeList":{"4":"LUMI","7":"SPECIAL"},)"
        R"("newAddCharacter":{}},)"
        R"("achievementInfo":{"achievementCompleteList":{"ach_play":false,"lb_best":false},"achievementData":{)" +
        AchievementEntries() +
        R"(}},"questInfo":{"currentProgressIndex":0,"progressList":[)"
        R"({"quest_index":10,"quest_id":"Q_SCORE","isCompleted":false,"value1":0,"valueList":[],)"
        R"("GetCurrentCount":0,"GetGoal":100,"IsCompleteQuest":false},)"
        R"({"quest_index":11,"quest_id":"Q_CHAR","isCompleted":false,"value1":0,"valueList":[],)"
        R"("GetCurrentCount":0,"GetGoal":2,"IsCompleteQuest":false},)"
        R"({"quest_index":12,"quest_id":"Q_PLAY","isCompleted":false,"value1":0,"valueList":[],)"
        R"("GetCurrentCount":0,"GetGoal":5,"IsCompleteQuest":false}]},)"
        R"("attendInfo":{"lastAttend":"0001-01-01T00:00:00","today":"2026-03-05T10:02:03.45Z","todayAttend":false,)"
        R"("currentAttendIndex":0,"IsCanAttend":true},)"
        R"("currencyInfo":{"lastAdsTimeDict":{"1":"0001-01-01T00:00:00","3":"0001-01-01T00:00:00"}},)"
        R"("logInfo":{"LogData":[],"installDate":")" +
        ticks + R"(","InstallDate":"2026-03-05T10:02:03.45"}})";
    // The computed quest members appear with values worked out from the table, such as GetGoal 100
    // for Q_SCORE, although no stored field holds them.
    EXPECT_EQ(data.ToJsonText(), expected);
}

// How single values are written inside the record.
TEST_F(UserDataTest, ValuesAreWrittenInTheirStoredForms) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because none of the lambdas captures anything.
        void (*set)(UserData&);
        // Most fragments end with the comma that follows the value, so a longer number cannot
        // pass: "feverTime":4.0, does not match 4.05.
        const char* fragment;
    };
    // Floats are written with the fewest digits that read back to the same float: 0.1f gives 0.1
    // and not 0.100000001, and 1.5 / -60 gives -0.025. The counter case uses the largest uint64_t,
    // which would turn negative or lose digits if it passed through a signed integer or a double.
    const Case cases[] = {
        {"integral float", [](UserData& d) { d.commonInfo.feverTime = 4.0f; }, R"("feverTime":4.0,)"},
        {"shortest float", [](UserData& d) { d.commonInfo.feverAddPercent = 0.1f; },
         R"("feverAddPercent":0.1,)"},
        {"negative float", [](UserData& d) { d.commonInfo.minusFeverNum = 1.5f / -60.0f; },
         R"("minusFeverNum":-0.025,)"},
        {"64-bit counter",
         [](UserData& d) { d.commonInfo.UserDieCount = std::numeric_limits<uint64_t>::max(); },
         R"("UserDieCount":18446744073709551615,)"},
        {"seven fraction digits",
         [](UserData& d) {
             // The fraction is given in ticks, ten million to a second, so 1234567 is written as
             // .1234567 with all seven digits.
             d.attendInfo.lastAttend =
                 DateTime::FromParts(2025, 12, 31, 23, 59, 59, 1234567, DateTime::Kind::Utc);
         },
         R"("lastAttend":"2025-12-31T23:59:59.1234567Z",)"},
        {"unmarked date", [](UserData& d) { d.attendInfo.today = DateTime::FromParts(2024, 2, 29, 8, 0, 0); },
         R"("today":"2024-02-29T08:00:00",)"},
        {"missing string", [](UserData& d) { d.questInfo.progressList = {UserData::QuestProgressInfo{}}; },
         R"("quest_index":0,"quest_id":null,)"},
        {"enumeration key",
         [](UserData& d) {
             // The key is written as the enumerator's name, not its number. The closing brace in
             // the fragment also shows that REVIVE is the only entry, since the bare record starts
             // without any.
             d.achievementInfo.achievementData = {{UserActionType::REVIVE, {{}, 2, 0, 0}}};
         },
         R"("achievementData":{"REVIVE":{"valueList":[],"value1":2,"value2":0,"value3":0}})"},
        {"integer keys",
         [](UserData& d) {
             // The keys come out in numeric order, -3 before 12, though they are listed here the
             // other way round. They are quoted because JSON allows only strings as object keys.
             d.characterInfo.movedLink = {{12, true}, {-3, false}};
         },
         R"("movedLink":{"-3":false,"12":true},)"},
        {"unicode text",
         [](UserData& d) {
             d.characterInfo.newAddCharacter = {{4, "루미"}};
         },
         "\"newAddCharacter\":{\"4\":\"\xEB\xA3\xA8\xEB\xAF\xB8\"}"},
    };
    for (const Case& c : cases) {
        // Each case starts from a bare record, so one setter cannot affect the next case.
        UserData data;
        c.set(data);
        const std::string text = data.ToJsonText();
        EXPECT_NE(text.find(c.fragment), std::string::npos) << c.what << ": " << text;
        // And every one of them reads back to the same text.
        auto back = UserData::FromJsonText(text);
        // The result is dereferenced next, so a failed read has to end the test here; the
        // remaining cases are then not run.
        ASSERT_TRUE(back) << c.what;
        EXPECT_EQ(back->ToJsonText(), text) << c.what;
    }
}

// Starts from a new player's record and moves many members away from their bare values, so that
// one dropped by the reader changes the text on the second writing. It needs the tables loaded.
UserData FullRecord() {
    UserData d = UserData::CreateNew(*TableManager::Instance()->GetData());
    auto& c = d.commonInfo;
    c.highScore = 912;
    c.lastScore = 77;
    c.totalScore = 12345;
    c.InitStageInfo();
    c.comboValue = 2.5f;
    c.comboScore = 0.3f;
    // Five thousand million does not fit in 32 bits, so a narrowing step anywhere on the way would
    // show.
    c.UserDieCount = 5'000'000'000ull;
    c.boostItems = {{1, 3}, {4, 1}};
    c.boostItemLevels[3] = 6;
    c.enableBoostItemIndex = 4;
    c.isViewAttend = true;
    c.eventLogScoreCheck600 = true;
    c.RewardAdShowCount = 21;
    d.characterInfo.watchingAds = {{6, 2}};
    d.characterInfo.movedLink = {{5, true}};
    d.characterInfo.newAddCharacter = {{7, "SPECIAL"}};
    d.achievementInfo.achievementData[UserActionType::CHAR].valueList = {1, 5};
    d.achievementInfo.achievementCompleteList["lb_best"] = true;
    d.questInfo.currentProgressIndex = 1;
    d.questInfo.progressList[0].isCompleted = true;
    d.questInfo.progressList[1].valueList = {1, 5};
    // Ten ticks are one microsecond, so this is stored as 21:00:00.000001Z and checks that leading
    // zeros of the fraction survive.
    d.attendInfo.lastAttend = DateTime::FromParts(2026, 3, 4, 21, 0, 0, 10, DateTime::Kind::Utc);
    d.attendInfo.todayAttend = true;
    d.attendInfo.currentAttendIndex = 3;
    // Entry 1 keeps MinValue, so the same map holds one date with the Z mark and one without.
    d.currencyInfo.lastAdsTimeDict[3] = DateTime::FromParts(2026, 3, 5, 9, 30, 0, 0, DateTime::Kind::Utc);
    d.logInfo.LogData = {1, 4, 9};
    return d;
}

// Equal text covers every written member at once. The single checks after it guard what equal text
// alone would not prove, such as a wrong value that is written the same way twice.
TEST_F(UserDataTest, WrittenTextRoundTripsByteForByte) {
    UserData record = FullRecord();
    const std::string text = record.ToJsonText();
    auto back = UserData::FromJsonText(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->ToJsonText(), text);
    EXPECT_EQ(back->commonInfo.UserDieCount, 5'000'000'000ull);
    EXPECT_FLOAT_EQ(back->commonInfo.comboScore, 0.3f);
    EXPECT_EQ(back->attendInfo.lastAttend.kind, DateTime::Kind::Utc);
    EXPECT_EQ(back->attendInfo.lastAttend.ticks, record.attendInfo.lastAttend.ticks);
    EXPECT_EQ(back->achievementInfo.achievementData[UserActionType::CHAR].valueList,
              (std::vector<int32_t>{1, 5}));
    // Writing has already fixed the record's install date, so both sides return a stored moment
    // here and neither takes a new one.
    EXPECT_EQ(back->logInfo.InstallDate(), record.logInfo.InstallDate());
}

// Reading starts from a default-built record, not from CreateNew, so a member absent from the text
// gets its plain default.
TEST_F(UserDataTest, MembersMissingFromTheTextKeepTheirBareValues) {
    auto data = UserData::FromJsonText(
        R"({"commonInfo":{"highScore":50},"characterInfo":{"ownedCharacterList":[3]}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->commonInfo.highScore, 50);
    EXPECT_EQ(data->commonInfo.coin, 0);        // not the new player's 100
    EXPECT_FALSE(data->commonInfo.isTutorial);  // not the new player's tutorial
    // The bare default of this member is 1, not 0.
    EXPECT_EQ(data->commonInfo.lastStage, 1);
    EXPECT_TRUE(data->commonInfo.boostItemLevels.empty());  // repaired by the loader, not here
    EXPECT_EQ(data->characterInfo.ownedCharacterList, (std::vector<int32_t>{3}));
    EXPECT_EQ(data->characterInfo.currentCharacter, 0);
    EXPECT_TRUE(data->achievementInfo.achievementData.empty());
    EXPECT_TRUE(data->questInfo.progressList.empty());
    EXPECT_EQ(data->attendInfo.today, DateTime::MinValue());
    EXPECT_TRUE(data->currencyInfo.lastAdsTimeDict.empty());
    // Reading alone does not fix an install date; the string stays empty until it is asked for.
    EXPECT_EQ(data->logInfo.installDate, "");

    // A list entry missing members is built bare too.
    data = UserData::FromJsonText(R"({"questInfo":{"progressList":[{"value1":4}]}})");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->questInfo.progressList.size(), 1u);
    EXPECT_EQ(data->questInfo.progressList[0].value1, 4);
    // A missing quest_id stays without a value, which is different from an empty string and is
    // written back as null.
    EXPECT_FALSE(data->questInfo.progressList[0].quest_id.has_value());
}

// A name is looked up exactly first and then without regard to case, at the outer level too:
// COMMONINFO fills commonInfo. Unknown names such as extraRecord are passed over without failing
// the read.
TEST_F(UserDataTest, ReadingMatchesNamesExactlyFirstAndIgnoresTheRest) {
    auto data = UserData::FromJsonText(
        R"({"COMMONINFO":{"Coin":7,"coin":9,"HIGHSCORE":3,"notAMember":1,"boostItems":{"2":4,"x":1}},)"
        R"("attendInfo":{"todayAttend":false,"IsCanAttend":false},)"
        R"("questInfo":{"progressList":[{"quest_id":"Q_PLAY","value1":2,"GetCurrentCount":99,"GetGoal":1,"IsCompleteQuest":true}]},)"
        R"("logInfo":{"installDate":"42","InstallDate":"2020-01-01T00:00:00"},"extraRecord":{"a":[1,2]}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->commonInfo.coin, 9);       // the exact name wins over another case
    EXPECT_EQ(data->commonInfo.highScore, 3);  // another case still reads
    EXPECT_EQ(data->commonInfo.boostItems, (std::map<int32_t, int32_t>{{2, 4}}));  // a key that is no number
    EXPECT_FALSE(data->attendInfo.todayAttend);
    // Worked out from todayAttend, which is false, so the false stored under IsCanAttend has no
    // effect.
    EXPECT_TRUE(data->attendInfo.IsCanAttend());
    // at() throws on an empty list, where plain indexing would be undefined.
    const auto& q = data->questInfo.progressList.at(0);
    // The count comes from value1 (2) and the goal from the Q_PLAY row (5), so the quest is not
    // complete, whatever the 99, 1 and true in the text say.
    EXPECT_EQ(q.GetCurrentCount(), 2);
    EXPECT_EQ(q.GetGoal(), 5);
    EXPECT_FALSE(q.IsCompleteQuest());
    EXPECT_EQ(data->logInfo.installDate, "42");
}

// installDate and InstallDate differ only in case, so the lookup that ignores case must skip a key
// that is exactly another member's name.
TEST_F(UserDataTest, AComputedMemberNeverStandsInForAStoredOneOfAnotherCase) {
    // Without "installDate" the computed "InstallDate" must not be taken for it.
    auto data = UserData::FromJsonText(R"({"logInfo":{"LogData":[3],"InstallDate":"2020-01-01T00:00:00"}})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->logInfo.installDate, "");
    EXPECT_EQ(data->logInfo.InstallDate().ticks, GameNow().ticks);  // fixed afresh
    // Asking for InstallDate() stored its ticks in installDate, so a later save keeps that moment.
    EXPECT_EQ(data->logInfo.installDate, std::to_string(GameNow().ticks));

    // A key in another case that names no other member still reads.
    data = UserData::FromJsonText(R"({"logInfo":{"INSTALLDATE_":"1","installdate":"77"}})");
    ASSERT_TRUE(data);
    // "installdate" is the exact name of neither member, so it falls to the stored one.
    // INSTALLDATE_ has an extra underscore and matches nothing in any case.
    EXPECT_EQ(data->logInfo.installDate, "77");
}

// The bad value costs only its own member: coin keeps 0 while highScore after it is read. An array
// given for a map leaves the map empty, and a number given for characterInfo leaves that whole
// part bare.
TEST_F(UserDataTest, AMemberOfTheWrongTypeIsSkippedAndTheRestStillReads) {
    auto data = UserData::FromJsonText(
        R"({"commonInfo":{"coin":"lots","highScore":8,"isTutorial":true,"boostItemLevels":[1,2]},"characterInfo":5})");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->commonInfo.coin, 0);
    EXPECT_EQ(data->commonInfo.highScore, 8);
    EXPECT_TRUE(data->commonInfo.isTutorial);
    EXPECT_TRUE(data->commonInfo.boostItemLevels.empty());
    EXPECT_TRUE(data->characterInfo.ownedCharacterList.empty());
}

TEST_F(UserDataTest, TextThatIsNotARecordFailsAsAWhole) {
    // The list mixes broken syntax, valid JSON whose root is not an object, and a good object
    // followed by more text. Each must give an empty result rather than a bare record, so a caller
    // can tell unreadable text from a record with few members.
    for (const char* text : {"", "{", "{\"commonInfo\":}", "[]", "123", "null", "\"text\"",
                             "{\"commonInfo\":{\"coin\":1}} trailing", "bm90IGpzb24="}) {
        EXPECT_FALSE(UserData::FromJsonText(text)) << text;
    }
}

TEST_F(UserDataTest, QuestComputedMembersFollowTheQuestTable) {
    UserData::QuestProgressInfo q;
    q.quest_id = "Q_CHAR";
    q.value1 = 9;
    q.valueList = {1, 5};
    // The kind of quest decides what is counted: the two entries of valueList count here, and
    // value1 (9) is ignored.
    EXPECT_EQ(q.GetCurrentCount(), 2);  // distinct characters for CHAR quests
    EXPECT_EQ(q.GetGoal(), 2);
    EXPECT_TRUE(q.IsCompleteQuest());

    q.quest_id = "Q_PLAY";
    EXPECT_EQ(q.GetCurrentCount(), 9);  // other kinds count value1
    EXPECT_TRUE(q.IsCompleteQuest());   // past the goal of 5 still counts as met
    q.value1 = 4;
    EXPECT_FALSE(q.IsCompleteQuest());
    // Back to 9 so that the next check means something: against a goal of 0 a plain count >= goal
    // would hold, yet a quest without a row must stay unmet.
    q.value1 = 9;

    // A quest the table no longer has can never be met.
    q.quest_id = "Q_GONE";
    EXPECT_EQ(q.GetQuestTableData(), nullptr);
    EXPECT_EQ(q.GetGoal(), 0);
    EXPECT_FALSE(q.IsCompleteQuest());
    // The written members follow the same rules; without a row the count falls back to value1.
    EXPECT_NE(KpJson::Serialize(q).find(R"("GetCurrentCount":9,"GetGoal":0,"IsCompleteQuest":false)"),
              std::string::npos);
}

// IsCanAttend is the opposite of todayAttend and has no stored field, so the written value changes
// with it.
TEST_F(UserDataTest, AttendanceIsOpenUntilAttendedToday) {
    UserData::AttendInfo a;
    EXPECT_TRUE(a.IsCanAttend());
    a.todayAttend = true;
    EXPECT_FALSE(a.IsCanAttend());
    EXPECT_NE(KpJson::Serialize(a).find(R"("IsCanAttend":false)"), std::string::npos);
}

}  // namespace

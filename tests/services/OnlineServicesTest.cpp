// The online layer without a server: version comparison, ranking rows read from documents and
// their order, the remote configuration applied field by field, and offline answers.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "services/GameServiceManager.h"
#include "services/OnlineServices.h"
#include "services/RankingManager.h"
#include "support/EngineFixture.h"

using nlohmann::json;

namespace {
// A null argument leaves its field out of the document altogether, which is how the tests below
// build documents with a missing field.
StoreDocument Rank(json nick, json score, json date, json icon) {
    StoreDocument d;
    d.id = "p1";
    if (!nick.is_null()) d.fields["Nick"] = nick;
    if (!score.is_null()) d.fields["Score"] = score;
    if (!date.is_null()) d.fields["Date"] = date;
    if (!icon.is_null()) d.fields["Icon"] = icon;
    return d;
}
// A field's value is an object whose single key names its type. S and T both carry plain text and
// differ in that key alone, so a date given through S is text and not a timestamp.
json S(const std::string& s) { return {{"string", s}}; }
json I(int64_t v) { return {{"integer", v}}; }
json T(const std::string& s) { return {{"timestamp", s}}; }
}  // namespace

TEST(VersionCheckTest, NewerIsDecidedNumericallyFromTheLeft) {
    struct Case {
        const char* server;
        const char* app;
        bool newer;
    };
    // In the first case the parts 1 and 0 are equal and 10 beats 9, where a comparison as text
    // would put "10" before "9". In the second the leading 1 against 2 settles it, whatever
    // follows. Reading the x of "1.x.5" as 0 would let 5 beat 4, yet a version with an unreadable
    // part is not newer, and neither is an empty one.
    for (const Case& c : std::vector<Case>{{"1.0.10", "1.0.9", true},
                                           {"1.2.0", "2.0.0", false},
                                           {"1.0", "1.0.0", false},
                                           {"1.x.5", "1.0.4", false},
                                           {"2.0.0", "1.9.9", true},
                                           {"1.0.0", "1.0.0", false},
                                           {"", "1.0.0", false}}) {
        SCOPED_TRACE(std::string(c.server) + " vs " + c.app);
        EXPECT_EQ(VersionCheck::IsNewer(c.server, c.app), c.newer);
    }
}

TEST(RankingRowsTest, DocumentsConvertOrAreLeftOut) {
    // The timestamp carries a fraction of a second here and none in the next conversion; both
    // forms are accepted.
    auto ok = RankingManager::RowOf(Rank(S("Mira"), I(420), T("2026-12-01T10:00:00.250Z"), I(3)));
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->nick, "Mira");
    EXPECT_EQ(ok->score, 420);
    EXPECT_EQ(ok->idx, 3);
    EXPECT_EQ(ok->date.Year(), 2026);
    // Numbers given as text still convert, as the store formats every value as text first.
    EXPECT_TRUE(RankingManager::RowOf(Rank(S("Mira"), S("420"), T("2026-12-01T10:00:00Z"), S("3"))));
    // In order: no nick, a date tagged as text, a score that is no number, a timestamp that is no
    // date, a score past 32 bits, and no icon. The low 32 bits of 2^40 are all zero, so a plain
    // narrowing would let that score through as 0.
    for (const StoreDocument& bad :
         {Rank(nullptr, I(1), T("2026-12-01T10:00:00Z"), I(0)), Rank(S("a"), I(1), S("2026-12-01T10:00:00Z"), I(0)),
          Rank(S("a"), S("lots"), T("2026-12-01T10:00:00Z"), I(0)), Rank(S("a"), I(1), T("yesterday"), I(0)),
          Rank(S("a"), I(int64_t{1} << 40), T("2026-12-01T10:00:00Z"), I(0)), Rank(S("a"), I(1), T("2026-12-01T10:00:00Z"), nullptr)})
        EXPECT_FALSE(RankingManager::RowOf(bad)) << bad.fields.dump();
}

TEST(RankingRowsTest, EqualScoresPutTheEarlierReportFirst) {
    // "late" stands before "early" in the input, so a stable sort by score alone would leave the
    // two 500s in the wrong order.
    std::vector<RankingData> rows = {{"late", 500, DateTime::FromParts(2026, 12, 2), 0},
                                     {"top", 900, DateTime::FromParts(2026, 12, 3), 0},
                                     {"early", 500, DateTime::FromParts(2026, 12, 1), 0},
                                     {"low", 10, DateTime::FromParts(2026, 11, 1), 0}};
    RankingManager::Sort(rows);
    std::vector<std::string> names;
    for (const auto& r : rows) names.push_back(r.nick);
    EXPECT_EQ(names, (std::vector<std::string>{"top", "early", "late", "low"}));
}

// Starts each test with no server set. Both services keep static state, so they are reset before a
// test and again after it; the second reset runs before the base TearDown closes the settings.
class OnlineOfflineTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        OnlineServices::ResetForTests();
        AnalyticsManager::ResetForTests();
    }
    void TearDown() override {
        OnlineServices::ResetForTests();
        AnalyticsManager::ResetForTests();
        EngineFixture::TearDown();
    }
};

TEST_F(OnlineOfflineTest, WithNoServerEveryOperationFailsAtTheNextFrame) {
    int answers = 0;
    // Starts as true so that the false expected below can only have been set by the callback.
    bool signedIn = true;
    OnlineServices::Authenticate([&](bool ok) {
        ++answers;
        signedIn = ok;
    });
    OnlineServices::QueryOrdered("RANK", "Score", 100, [&](bool ok, std::vector<StoreDocument>) { answers += !ok; });
    OnlineServices::GetDocument("Version", "Version", [&](bool ok, StoreDocument) { answers += !ok; });
    OnlineServices::OpenSavedGame("game_save_name", [&](bool ok, SavedGameHandle) { answers += !ok; });
    EXPECT_EQ(answers, 0);  // never inside the call: answers come on the frame pump
    StepFrames(1);
    // One for the sign-in, which counts whatever its result, and one for each of the three other
    // requests, which count only when they fail.
    EXPECT_EQ(answers, 4);
    EXPECT_FALSE(signedIn);
    EXPECT_FALSE(GameServiceManager::IsLogin());
}

TEST_F(OnlineOfflineTest, TheServerComesFromTheFlagElseTheStoredSetting) {
    EXPECT_TRUE(OnlineServices::Offline());
    PlayerPrefs::SetString(OnlineServices::kServerKey, "10.0.0.2:9000");
    EXPECT_EQ(OnlineServices::Server(), "10.0.0.2:9000");
    // The stored setting is still in place here, so this shows that the override wins over it.
    OnlineServices::serverOverride = "127.0.0.1:1";
    EXPECT_EQ(OnlineServices::Server(), "127.0.0.1:1");
}

TEST_F(OnlineOfflineTest, ALoginWithNoServerAnswersFalseOnce) {
    GameServiceManager* gsm = GameServiceManager::Instance();
    int calls = 0;
    gsm->Login([&](bool ok) {
        ++calls;
        EXPECT_FALSE(ok);
    });
    // 360 frames of 1/60 s move the scripted clock by 6 s. If the timer answered as well as the
    // failed sign-in, calls would be 2.
    StepFrames(6 * 60);  // past the 5 s timer too
    EXPECT_EQ(calls, 1);
}

TEST_F(OnlineOfflineTest, TheVersionDocumentIsAppliedFieldByFieldAndCached) {
    GameManager::version = VersionCheck{};
    // A value other than the default, so that a field which was kept can be told from one which
    // was reset.
    GameManager::version->Shop_Ad_Time = 600;
    StoreDocument doc;
    // Good and unreadable values are mixed on purpose: one bad field must not stop the others from
    // being applied, and an unknown name is passed over.
    doc.fields = {{"Android_version_key", S("9.1.0")}, {"Ad_Frequency", S("[[5,1]]")},
                  {"Shop_Ad_Time", S("not a number")}, {"FORCE_UPDATE_AOS", {{"boolean", true}}},
                  {"FORCE_UPDATE_IOS", S("maybe")}, {"Unknown", I(3)}};
    RankingManager::ApplyVersionDocument(doc);
    EXPECT_EQ(GameManager::version->Android_version_key, "9.1.0");
    EXPECT_EQ(GameManager::version->Ad_Frequency, "[[5,1]]");
    EXPECT_EQ(GameManager::version->Shop_Ad_Time, 600);  // unreadable: kept
    EXPECT_TRUE(GameManager::version->FORCE_UPDATE_AOS);
    EXPECT_FALSE(GameManager::version->FORCE_UPDATE_IOS);
    EXPECT_TRUE(GameManager::BuildVersionCheck());
    // Applying the document also stores the record as text. Parsing that text back shows that the
    // cache can be read by the same code that a later start would use.
    auto cached = VersionCheck::Parse(PlayerPrefs::GetString("VersionCheck"));
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->Android_version_key, "9.1.0");
    // The record is static and optional. Once it is gone, the check answers false instead of
    // reading an empty value.
    GameManager::version.reset();
    EXPECT_FALSE(GameManager::BuildVersionCheck());
}

TEST_F(OnlineOfflineTest, ACoolDownOutOfRangeIsRefusedFromTheServerAndFromTheCache) {
    struct Case {
        json value;
        int32_t kept;
    };
    // A refused value keeps the earlier 600. Zero and 604800 are accepted while -5 and 2147483647,
    // the largest 32-bit value, are not, so the upper limit lies below what the type could hold.
    // 2147483648 is one more than that and would wrap to a negative number.
    for (const Case& c : std::vector<Case>{{S("2147483647"), 600},
                                           {I(2147483648), 600},
                                           {I(-5), 600},
                                           {I(604800), 604800},
                                           {S("0"), 0}}) {
        SCOPED_TRACE(c.value.dump());
        // A new record for each case, so a value accepted in one cannot pass for the kept value in
        // the next.
        GameManager::version = VersionCheck{};
        GameManager::version->Shop_Ad_Time = 600;
        StoreDocument doc;
        doc.fields = {{"Shop_Ad_Time", c.value}};
        RankingManager::ApplyVersionDocument(doc);
        EXPECT_EQ(GameManager::version->Shop_Ad_Time, c.kept);
    }
    // The cached text: a value that does not fit leaves the record's default, not a wrapped one.
    for (const char* text : {R"({"Shop_Ad_Time":"2147483648"})", R"({"shop_ad_time":4294967896})"}) {
        // 4294967896 is 2^32 + 600, so cutting it to 32 bits would give a believable 600.
        // 2147483648 is 2^31 and would become negative. The record itself still parses, and only
        // this field stays at 0.
        auto v = VersionCheck::Parse(text);
        ASSERT_TRUE(v) << text;
        EXPECT_EQ(v->Shop_Ad_Time, 0) << text;
    }
    // Member names are matched without regard to case, and a number written as text is accepted.
    EXPECT_EQ(VersionCheck::Parse(R"({"SHOP_AD_TIME":"600"})")->Shop_Ad_Time, 600);
    GameManager::version.reset();
}

TEST_F(OnlineOfflineTest, NotReadyRankingAnswersAtOnceWithThePlaceholder) {
    RankingManager* rm = RankingManager::Instance();
    int answered = 0;
    // No frame is run between these calls and the check: the callbacks must come inside the calls,
    // unlike those of OnlineServices, which wait for the next frame.
    rm->GetTop100Ranking([&] { ++answered; });
    rm->GetMyRanking([&] { ++answered; });
    EXPECT_EQ(answered, 2);
    const RankingData mine = rm->GetMyData();
    EXPECT_EQ(mine.nick, "No Data");
    EXPECT_EQ(mine.score, 0);
    EXPECT_EQ(mine.idx, 0);
}

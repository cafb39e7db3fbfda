// A server that answers with values of the wrong type or range: each such answer is that
// request's failure with one log line, and the game goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/WebRequest.h"
#include "engine/PlayerPrefs.h"
#include "services/AnalyticsManager.h"
#include "services/OnlineServices.h"
#include "services/ServicesAnswer.h"
#include "support/EngineFixture.h"
#include "support/LogCapture.h"
#include "support/TinyHttpServer.h"

namespace {
namespace fs = std::filesystem;

const char* kGoodSignIn = R"({"token":"t0k3n","player_id":"p1","display_name":"Mira"})";
// The data member is base64: "e30=" decodes to the two bytes "{}", which agrees with size 2 and is
// the text the last check of the saved game test expects.
const char* kGoodSave = R"({"name":"game_save_name","play_time_ms":5,"modified":"2026-12-01T10:00:00Z","size":2,"data":"e30="})";

// Runs the online client against a real HTTP server on the loopback interface whose answers are
// files. A test writes an answer with Answer(), starts a request, then calls Settle() before it
// looks at the result.
class BadServerAnswersTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        OnlineServices::ResetForTests();
        // The server's root lies in the fixture's temporary folder, so the base SetUp must have
        // made that folder first.
        server = std::make_unique<TinyHttpServer>(tempDir() / "www");
        OnlineServices::serverOverride = server->address();
    }
    void TearDown() override {
        // Requests still under way are waited for while the server can answer them. The base
        // TearDown comes last because it closes the settings and deletes the folder the answers
        // are read from.
        WebRequest::WaitUntilIdle();
        server.reset();
        OnlineServices::ResetForTests();
        EngineFixture::TearDown();
    }
    // Writes the body to the file the server reads for this path. The leading slash is cut off,
    // since joining an absolute path would replace the temporary root instead of extending it. The
    // file is truncated, so a later call for the same path replaces the earlier answer.
    void Answer(const std::string& path, const std::string& body) {
        const fs::path file = tempDir() / "www" / path.substr(1);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << body;
    }
    // A finished request reaches its callback on a later frame, so each round waits for the
    // network and then runs one frame. Three rounds leave room for a callback that starts a
    // further request.
    void Settle() {
        for (int i = 0; i < 3; ++i) {
            WebRequest::WaitUntilIdle();
            StepFrames(1);
        }
    }
    // A callback that does not come counts as a failed sign-in too, because ok starts as false.
    bool SignIn(const std::string& answer) {
        Answer("/v1/auth/device", answer);
        bool ok = false;
        OnlineServices::Authenticate([&](bool v) { ok = v; });
        Settle();
        return ok;
    }
    std::unique_ptr<TinyHttpServer> server;
};

TEST_F(BadServerAnswersTest, AHealthStatusThatIsNoTextIsAnUnreadableAnswer) {
    Answer("/v1/health", R"({"status":1})");
    std::string status;
    OnlineServices::CheckHealth([&](std::string s) { status = std::move(s); });
    Settle();
    // rfind with position 0 is a prefix test: the text may go on with the reason after these
    // words.
    EXPECT_EQ(status.rfind("unreadable health answer", 0), 0u) << status;
    Answer("/v1/health", R"({"status":"ok","storage":"sqlite"})");
    OnlineServices::CheckHealth([&](std::string s) { status = std::move(s); });
    Settle();
    EXPECT_EQ(status, "ok");
}

TEST_F(BadServerAnswersTest, ASignInWithMistypedValuesSignsNobodyIn) {
    // A mistyped optional member (display_name, device_secret) refuses the sign-in just as a
    // mistyped or empty token does. The last case is valid JSON whose root is an array instead of
    // an object.
    for (const char* bad : {R"({"token":"t","player_id":"p1","display_name":5})", R"({"token":7,"player_id":"p1"})",
                            R"({"token":"t","player_id":"p1","device_secret":[]})", R"({"token":"","player_id":"p1"})",
                            R"(["token"])"}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        EXPECT_FALSE(SignIn(bad));
        EXPECT_FALSE(OnlineServices::LocalUserAuthenticated());
        EXPECT_EQ(log.Matching("answer unreadable").size(), 1u);
    }
    // Leaving display_name out is accepted, while the number 5 in its place was refused above.
    EXPECT_TRUE(SignIn(R"({"token":"t","player_id":"p1"})"));
    EXPECT_EQ(OnlineServices::LocalUserName(), "p1");  // no name given: the id stands in
}

TEST_F(BadServerAnswersTest, ASavedGameWithAValueOfAnotherTypeOrRangeDoesNotOpen) {
    ASSERT_TRUE(SignIn(kGoodSignIn));
    const nlohmann::json good = nlohmann::json::parse(kGoodSave);
    struct Case {
        const char* member;
        nlohmann::json value;
    };
    // Each case spoils one member of an otherwise good answer, so a failure can come from that
    // member alone. 1e300 is far beyond 64 bits, and 18446744073709551615 is 2^64-1, which would
    // turn into -1 if it were cast to a signed 64-bit integer.
    for (const Case& c : std::vector<Case>{{"name", 5},
                                           {"play_time_ms", "5"},
                                           {"play_time_ms", 1e300},
                                           {"play_time_ms", -1},
                                           {"play_time_ms", 18446744073709551615ull},
                                           {"modified", false},
                                           {"size", nullptr},
                                           {"size", 2.5},
                                           {"data", 5},
                                           {"data", "not base64!"}}) {
        nlohmann::json body = good;
        body[c.member] = c.value;
        SCOPED_TRACE(body.dump());
        LogCapture log;
        int failures = 0;
        Answer("/v1/saves/game_save_name", body.dump());
        // Adding !ok counts a failed answer as 1 and a successful one as 0.
        OnlineServices::OpenSavedGame("game_save_name", [&](bool ok, SavedGameHandle) { failures += !ok; });
        Settle();
        if (std::string(c.member) != "data") {  // the list carries no bytes
            // The answer above made v1/saves a folder, and the list needs a file of that very
            // name, so the folder goes first. The file is removed again afterwards, or the next
            // case could not create the folder.
            fs::remove_all(tempDir() / "www/v1/saves");
            Answer("/v1/saves", nlohmann::json{{"saves", {body}}}.dump());
            OnlineServices::ListSavedGames([&](bool ok, std::vector<SavedGameHandle>) { failures += !ok; });
            Settle();
            fs::remove(tempDir() / "www/v1/saves");
        }
        // A spoiled member fails both the single read and the list, giving 2. Bad data fails just
        // the single read, giving 1. The log must hold one line for each failure.
        EXPECT_EQ(failures, std::string(c.member) != "data" ? 2 : 1);
        EXPECT_EQ(log.Matching("answer unreadable").size(), static_cast<size_t>(failures));
    }
    // A good answer for the same name opens after all the refused ones, so no refusal leaves the
    // client stuck.
    Answer("/v1/saves/game_save_name", kGoodSave);
    SavedGameHandle opened;
    OnlineServices::OpenSavedGame("game_save_name", [&](bool ok, SavedGameHandle h) {
        if (ok) opened = std::move(h);
    });
    Settle();
    EXPECT_EQ(opened.data, "{}");
    EXPECT_EQ(opened.playTimeMs, 5);
}

TEST_F(BadServerAnswersTest, DocumentsOfTheWrongShapeAreFailedRequests) {
    // The three faults are fields that is no object, an id that is a number, and an id that is
    // absent.
    for (const char* bad : {R"({"id":"Version","fields":5})", R"({"id":3,"fields":{}})", R"({"fields":{}})"}) {
        SCOPED_TRACE(bad);
        Answer("/v1/documents/Version/Version", bad);
        // The same document is also wrapped in a list: one bad entry fails the whole query instead
        // of being left out of it.
        Answer("/v1/documents/RANK", std::string(R"({"documents":[)") + bad + "]}");
        LogCapture log;
        int failures = 0;
        OnlineServices::GetDocument("Version", "Version", [&](bool ok, StoreDocument) { failures += !ok; });
        OnlineServices::QueryOrdered("RANK", "Score", 100, [&](bool ok, std::vector<StoreDocument>) { failures += !ok; });
        Settle();
        EXPECT_EQ(failures, 2);
        EXPECT_EQ(log.Matching("answer unreadable").size(), 2u);
    }
}

// Stored queues are outside input too: a hand-edited or foreign entry once stopped every start.
TEST_F(BadServerAnswersTest, AStoredEventOfAnotherShapeIsDroppedAndTheRestIsSent) {
    AnalyticsManager::ResetForTests();
    ASSERT_TRUE(SignIn(kGoodSignIn));
    Answer("/v1/events", R"({"stored":1,"duplicates":0,"rejected":0})");
    PlayerPrefs::SetString(AnalyticsManager::kQueueKey,
                           R"([{"id":5,"name":"GameStart","at":1}, 7, {"id":"abcdef0123","name":"AppStart","at":1}])");
    LogCapture log;
    // From here Instance() and the frames alone must read the stored queue, drop the entry with a
    // numeric id and the bare 7, and send the remaining one.
    AnalyticsManager::isInitServices = true;
    AnalyticsManager::Instance();
    Settle();
    EXPECT_EQ(AnalyticsManager::sentCount, 1);
    EXPECT_EQ(AnalyticsManager::QueuedCount(), 0u);
    EXPECT_EQ(log.Matching("is dropped").size(), 2u);

    // A full queue whose oldest entry is no object: the new event still goes in.
    nlohmann::json full = nlohmann::json::array({"junk"});
    // Counting from 1 makes exactly kQueueCap entries together with "junk", so one has to give way
    // before the new event fits.
    for (size_t i = 1; i < AnalyticsManager::kQueueCap; ++i) full.push_back({{"id", std::to_string(i)}, {"name", "old"}});
    PlayerPrefs::SetString(AnalyticsManager::kQueueKey, full.dump());
    AnalyticsManager::isInitServices = false;  // nothing is sent meanwhile
    AnalyticsManager::Instance()->SendEventLog("GameStart");
    EXPECT_EQ(AnalyticsManager::QueuedCount(), AnalyticsManager::kQueueCap);
    AnalyticsManager::ResetForTests();
}

TEST(ServicesFieldTextTest, AnIntegerBeyondInt64IsNotReadAsANegativeOne) {
    // 2^64-1 read as a signed 64-bit integer would come out as "-1".
    const auto text = OnlineServices::FieldText(nlohmann::json{{"integer", 18446744073709551615ull}});
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "18446744073709551615");
}

}  // namespace

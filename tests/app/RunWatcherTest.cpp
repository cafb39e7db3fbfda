// Watching a ranking row's verified run: the ranking fetches it from the server, the game plays it
// to the outcome its replay claims whatever the watcher presses, and the watcher's progress is as
// it was; the skip button ends it early and the watcher's next own run still verifies; a run the
// server has none of shows no button, and one that cannot be played is refused with a message.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/GameBinary.h"
#include "app/GameSession.h"
#include "app/RunRecorder.h"
#include "app/RunReplay.h"
#include "app/RunWatcher.h"
#include "core/KpCipher.h"
#include "core/KpUtil.h"
#include "core/WebRequest.h"
#include "engine/PlayerPrefs.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIScreen.h"
#include "progress/UIController.h"
#include "progress/UI_AlertMessage.h"
#include "progress/UI_Ranking.h"
#include "services/AnalyticsManager.h"
#include "services/OnlineServices.h"
#include "services/RankingManager.h"
#include "support/LogCapture.h"
#include "support/TinyHttpServer.h"
#include "tables/TableManager.h"

namespace fs = std::filesystem;
using nlohmann::json;

namespace {
constexpr const char* kBoard = "skyhop_lb_best";

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A bot's finished run, played by the game binary: a replay that verifies (RunReplayTest).
const std::string& BotReplay() {
    static const std::string text = [] {
        TempDir dir;
        RunSkyhop("--bot --bot-skill 0.6 --bot-revive no --runs 1 --frames 30000 --seed 6", dir.path);
        return Slurp(dir.path / "replays" / "last-1.txt");
    }();
    return text;
}

// Where a widget with a hit volume is pressed (canvas units).
Vec2 CentreOf(const UIButton* button) {
    const Rect r = UIScreen::ToCanvasRect(button->gameObject().GetComponent<UICollider>()->WorldRect());
    return {r.x + r.w / 2, r.y + r.h / 2};
}

class RunWatcherTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        OnlineServices::ResetForTests();
        AnalyticsManager::ResetForTests();
        UI_Ranking::ResetForTests();
        server = std::make_unique<TinyHttpServer>(tempDir() / "www", "Sat, 02 Jan 2027 10:00:00 GMT");
        ASSERT_TRUE(server->ok());
        OnlineServices::serverOverride = server->address();
        Answer("/v1/health", R"({"status":"ok"})");
        Answer("/v1/events", "{}");  // events are taken: the queue stays empty unless one is made
    }
    void TearDown() override {
        WebRequest::WaitUntilIdle();
        server.reset();
        OnlineServices::ResetForTests();
        AnalyticsManager::ResetForTests();
        GameSession::TearDown();
    }
    void Answer(const std::string& path, const std::string& body) {
        const fs::path file = tempDir() / "www" / path.substr(1);
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary | std::ios::trunc) << body;
    }
    // The top list: one row per (player, score), and each player's verified run when given.
    void ServeRanking(const std::vector<std::pair<std::string, int64_t>>& rows) {
        json docs = json::array();
        for (const auto& [player, score] : rows)
            docs.push_back({{"id", player},
                            {"fields",
                             {{"Nick", {{"string", "Nick " + player}}},
                              {"Score", {{"integer", score}}},
                              {"Date", {{"timestamp", "2027-01-01T10:00:00Z"}}},
                              {"Icon", {{"integer", 0}}}}}});
        Answer("/v1/documents/RANK", json{{"documents", docs}}.dump());
    }
    void ServeRun(const std::string& player, int64_t score, const std::string& replay) {
        Answer(std::string("/v1/leaderboards/") + kBoard + "/replays/" + player,
               json{{"player_id", player}, {"score", score}, {"character", 0}, {"replay", KpCipher::Base64Encode(replay)}}
                   .dump());
    }

    // The lobby with some progress of the watcher's own, stored; then the ranking opened.
    void WatcherInTheRanking() {
        BootToLobby();
        UserData& d = DataManager::GetData();
        d.commonInfo.coin = 4321;
        d.commonInfo.highScore = 1;  // any run would be a new best
        DataManager::SetUserData();
        Settle(30);
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking);
        ASSERT_TRUE(StepUntil([] { return Ranking() && Ranking()->shown; }, 700));
        Settle(10);
    }
    void Settle(int frames) {
        for (int i = 0; i < frames; ++i) {
            WebRequest::WaitUntilIdle();
            StepFrames(1);
        }
    }
    static UI_Ranking* Ranking() { return World::Get().FindObjectOfType<UI_Ranking>(true); }
    static UIButton* WatchButton(int place) {
        UI_Ranking* r = Ranking();
        if (!r || static_cast<int>(r->rankSlotList.size()) < place) return nullptr;
        UIButton* b = r->rankSlotList[place - 1]->watchButton;
        return b && b->gameObject().activeInHierarchy() ? b : nullptr;
    }
    static void Press(Vec2 at) {
        Input::PushPress(at);
        Input::PushRelease(at);
    }
    static bool RankingShown() {
        const UIController* c = World::Get().FindObjectOfType<UIController>();
        const auto shown = c->VisibleScreens();
        return std::find(shown.begin(), shown.end(), "UI_Ranking") != shown.end() &&
               std::find(shown.begin(), shown.end(), "UI_GameOver") == shown.end();
    }

    // What watching must leave as it was: the live record, the stored one, the analytics queue,
    // the kept replays, what reached the server's write routes.
    struct Footprint {
        std::string record, stored;
        size_t queued = 0;
        bool replaysKept = false;
        int events = 0, uploads = 0;
        bool operator==(const Footprint&) const = default;
    };
    Footprint Take() const {
        return {DataManager::GetUserDataString().value_or(""),
                PlayerPrefs::GetString("UserData"),
                AnalyticsManager::QueuedCount(),
                fs::exists(tempDir() / "replays"),
                server->Count("/v1/events"),
                server->Count(std::string("/v1/leaderboards/") + kBoard + "/runs")};
    }

    std::unique_ptr<TinyHttpServer> server;
};
}  // namespace

TEST_F(RunWatcherTest, AFetchedRunPlaysToItsClaimedOutcomeAndLeavesTheWatchersProgressAlone) {
    std::string error;
    const auto replay = RunReplay::FromText(BotReplay(), error);
    ASSERT_TRUE(replay) << error;
    ServeRanking({{"best", replay->outcome.score}, {"older", 5}});
    ServeRun("best", replay->outcome.score, BotReplay());  // "older" has no verified run: 404
    WatcherInTheRanking();
    ASSERT_TRUE(WatchButton(1)) << "the verified row offers its run";
    EXPECT_FALSE(WatchButton(2)) << "a row the server has no run for shows no button";
    const Footprint before = Take();

    const int watched = RunWatcher::watchedRuns;
    Press(CentreOf(WatchButton(1)));
    StepFrames(2);
    ASSERT_TRUE(RunWatcher::Active());
    // The watcher's hands do nothing to the run: presses on every column, the keys, and leaving
    // the game for a moment (which pauses a run of one's own).
    for (int i = 0; i < 40 && RunWatcher::Active(); ++i) {
        if (i == 30 || i == 32) Engine::Get().SetApplicationFocus(i == 32);
        Press({static_cast<float>(100 + (i % 3) * 260), 900.0f});
        Input::PushKey(i % 2 ? KeyCode::Left : KeyCode::D, true);
        StepFrames(1);
        Input::PushKey(i % 2 ? KeyCode::Left : KeyCode::D, false);
        StepFrames(7);
    }
    ASSERT_TRUE(StepUntil([&] { return RunWatcher::watchedRuns > watched; }, static_cast<int>(replay->outcome.ticks) + 1200));
    ASSERT_TRUE(RunWatcher::lastOutcome);
    EXPECT_EQ(RunReplay::FirstDifference(replay->outcome, *RunWatcher::lastOutcome), "");
    Settle(30);
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_TRUE(RankingShown()) << "back on the ranking, no results";
    EXPECT_TRUE(Take() == before) << "the watcher's progress changed";
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 4321);
    EXPECT_FALSE(PlayerPrefs::HoldingWrites());
    EXPECT_FALSE(OnlineServices::holdWrites);
    // Below the ranking lies the lobby, not the watched run's results.
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);
    Settle(5);
    EXPECT_TRUE(LobbyShown());
    const auto shown = World::Get().FindObjectOfType<UIController>()->VisibleScreens();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "UI_GameOver"), 0);
}

TEST_F(RunWatcherTest, TheSkipButtonEndsThePlaybackAndTheWatchersNextRunStillVerifies) {
    std::string error;
    const auto replay = RunReplay::FromText(BotReplay(), error);
    ASSERT_TRUE(replay) << error;
    ASSERT_GT(replay->outcome.ticks, 1200) << "the run must outlast the skip";
    ServeRanking({{"best", replay->outcome.score}});
    ServeRun("best", replay->outcome.score, BotReplay());
    WatcherInTheRanking();
    ASSERT_TRUE(WatchButton(1));
    const Footprint before = Take();
    const int watched = RunWatcher::watchedRuns;
    RunWatcher::lastOutcome.reset();
    Press(CentreOf(WatchButton(1)));
    StepFrames(600);
    ASSERT_TRUE(RunWatcher::Active());
    const UIButton* skip = nullptr;
    for (UIButton* b : World::Get().FindObjectsOfType<UIButton>())
        if (b->gameObject().name == "SkipButton" && b->gameObject().activeInHierarchy()) skip = b;
    ASSERT_TRUE(skip) << "the skip button is shown over the run";
    Press(CentreOf(skip));
    ASSERT_TRUE(StepUntil([&] { return RunWatcher::watchedRuns > watched; }, 600));
    Settle(30);
    EXPECT_FALSE(RunWatcher::lastOutcome) << "a skipped run has no outcome";
    EXPECT_EQ(State(), GameState::Init);
    EXPECT_TRUE(RankingShown());
    EXPECT_TRUE(Take() == before) << "the watcher's progress changed";

    // The watcher's own run after it: nothing of the skipped run leaks into it.
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);
    Settle(5);
    const int finished = RunRecorder::finishedRuns;
    loop.emplace(LoopBot::Revive::No, 0, 7u);
    hands = Hands::Climb;
    ASSERT_TRUE(StepUntil([] { return State() != GameState::Init; }, 600)) << "the own run never began";
    ASSERT_TRUE(StepUntil([&] { return RunRecorder::finishedRuns > finished; }, 60000)) << "the own run never ended";
    hands = Hands::None;
    loop.reset();
    const fs::path own = tempDir() / "replays" / "last-1.txt";
    ASSERT_TRUE(fs::exists(own));
    const fs::path out = tempDir() / "verify.txt";
    const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --verify-replay '" + own.string() + "' > '" +
                            out.string() + "' 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << Slurp(out);
}

TEST_F(RunWatcherTest, ARunThatCannotBePlayedIsRefusedWithAMessageAndNothingChanges) {
    std::string error;
    const auto replay = RunReplay::FromText(BotReplay(), error);
    ASSERT_TRUE(replay) << error;
    RunReplay otherContent = *replay, otherTables = *replay;
    otherContent.content = "0.0.1";
    otherTables.tables ^= 1;
    const struct {
        std::string replay;
        const char* logged;
    } bad[] = {
        {"skyhop-run 2\nticks many\nend\n", "does not read"},
        {otherContent.ToText(), "content 0.0.1"},
        {otherTables.ToText(), "other tables"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.logged);
        ServeRanking({{"best", replay->outcome.score}});
        ServeRun("best", replay->outcome.score, c.replay);
        UI_Ranking::ResetForTests();
        if (UI_Ranking* r = Ranking()) r->ForgetRowRuns();
        if (!Ranking()) WatcherInTheRanking();
        else {
            KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);
            Settle(2);
            KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking);
            ASSERT_TRUE(StepUntil([] { return Ranking()->shown; }, 700));
            Settle(10);
        }
        ASSERT_TRUE(WatchButton(1));
        const Footprint before = Take();
        LogCapture log;
        Press(CentreOf(WatchButton(1)));
        Settle(5);
        EXPECT_FALSE(RunWatcher::Active());
        EXPECT_EQ(log.Matching("cannot be watched").size(), 1u);
        EXPECT_EQ(log.Matching(c.logged).size(), 1u);
        EXPECT_EQ(UI_AlertMessage::lastMessage, TableManager::Instance()->GetCaption("ranking_0006"));
        EXPECT_EQ(State(), GameState::Init);
        EXPECT_TRUE(RankingShown());
        EXPECT_TRUE(Take() == before);
    }

    // The server cannot be reached for the rows' runs: no button, and a short message.
    ServeRanking({{"best", replay->outcome.score}});
    UI_Ranking::ResetForTests();
    Ranking()->ForgetRowRuns();
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);
    Settle(2);
    Answer(std::string("/v1/leaderboards/") + kBoard + "/replays/best", "not json");
    LogCapture log;
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking);
    ASSERT_TRUE(StepUntil([] { return Ranking()->shown; }, 700));
    Settle(10);
    EXPECT_FALSE(WatchButton(1));
    EXPECT_EQ(log.Matching("verified run answer unreadable").size(), 1u);
    EXPECT_EQ(UI_AlertMessage::lastMessage, TableManager::Instance()->GetCaption("ranking_0007"));
}

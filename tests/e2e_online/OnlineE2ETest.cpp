// Sign-in, the per-run report, the world ranking, the remote configuration and the cloud save,
// in the game's own managers and screens, against a real services server.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "core/WebRequest.h"
#include "e2e_online/ServerProcess.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DeviceId.h"
#include "engine/platform/Paths.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITemplate.h"
#include "progress/CloudSaveSystem.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "progress/UI_AlertMessage.h"
#include "progress/UI_CloudAlarm.h"
#include "progress/UI_Config.h"
#include "progress/UI_DeviceLink.h"
#include "progress/UI_Main.h"
#include "progress/UI_Ranking.h"
#include "progress/UI_SavedGames.h"
#include "services/AnalyticsManager.h"
#include "services/GameServiceManager.h"
#include "services/InterstitialGate.h"
#include "services/OnlineServices.h"
#include "services/RankingManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

namespace fs = std::filesystem;
using nlohmann::json;


// Drives managers and screens through events and button clicks against a server process started
// for the one test, with the database engine as the parameter. SetUp points OnlineServices at that
// process, fills in the hooks for progress and login, and plays frames through the start-up
// sign-in to the lobby. A test then changes the record or clicks, calls Settle so that web answers
// and frames alternate, and checks screens, DataManager and PlayerPrefs, while
// ServerProcess::Request speaks for other players and the operator. The managers outlive a test,
// so ResetOnline runs in both SetUp and TearDown.
class OnlineE2ETest : public EngineFixture, public ::testing::WithParamInterface<std::string> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // A skip returns from SetUp here and the test body does not run, but GoogleTest still
        // calls TearDown, which therefore has to cope with a null server.
        if (GetParam() == "postgresql" && PgUrl().empty()) GTEST_SKIP() << "SKYHOP_TEST_PG_URL is not set";
        server = std::make_unique<ServerProcess>(GetParam(), tempDir());
        ASSERT_TRUE(server->usable());
        ASSERT_TRUE(server->Start());
        ResetOnline();
        // The address can be read only after Start: port_ is 0 until the first start has learned
        // the port. It has to be in place before the state change below sets off the start-up
        // sign-in.
        OnlineServices::serverOverride = server->address();
        // A random id makes this a device the test's server has not met, so the sign-in creates a
        // new player.
        DeviceId::SetOverride("e2e" + std::to_string(std::random_device{}()) + "device");
        auto& p = GameServiceManager::progress();
        p.highScore = [] { return DataManager::GetData().commonInfo.highScore; };
        p.currentCharacter = [] { return DataManager::GetData().characterInfo.currentCharacter; };
        // These two stand in for the selection popup and go straight to the save or load. Tests
        // that need the real popup replace both hooks at their start.
        p.showSaveUI = [] { CloudSaveSystem::Instance().SaveToCloud(); };  // the popup's pick, at once
        p.showLoadUI = [] { CloudSaveSystem::Instance().LoadFromCloud(); };
        auto table = [](const char* name) {
            std::ifstream in(std::string(SKYHOP_SOURCE_DIR) + "/content/tables/" + name);
            return std::string(std::istreambuf_iterator<char>(in), {});
        };
        TableManager::Instance()->LoadTables(table("DT_QH_Caption.json"), table("DT_QH_Datas.json"),
                                             table("DT_QH_Sound.json"), true);
        ASSERT_TRUE(TableManager::Instance()->GetData());
        // Boot's configuration: the built-in text, this build as the newest version.
        GameManager::version = VersionCheck::Parse(kDefaultVersionCheckText);
        // With the version equal to this build there is no update to announce, so a badge seen
        // later can only come from a document the server sent.
        GameManager::version->Android_version_key = VersionCheck::AppVersion();
        UIController::RegisterScreens();
        UIController::services().login = [](std::function<void(bool)> answer) {
            GameServiceManager::Instance()->Login(std::move(answer));
        };
        AnalyticsManager::Instance();
        GameServiceManager::Instance();
        RankingManager::Instance();
        ui = UIController::BuildSceneRoot();
        Settle(1);
        KpUtil::SendGameEvent_Class(GameEventType::ChangeState, GameStateInfo{GameState::Invalid, GameState::Init});
        Settle(140);  // title, start-up sign-in, lobby
    }
    // Dropping the server first kills the process, even one a test left paused, and drops its
    // PostgreSQL database. The hooks and the device override are process-wide and would otherwise
    // reach into the next test. The base fixture was set up first and so is torn down last.
    void TearDown() override {
        server.reset();
        ResetOnline();
        GameManager::version.reset();
        UIController::services() = {};
        GameServiceManager::progress() = {};
        DeviceId::SetOverride(std::nullopt);
        EngineFixture::TearDown();
    }
    // Clears what the online managers keep between tests. The last alert text and the last cloud
    // result are emptied too, or a check for "saved" could pass on the word an earlier test left
    // behind.
    static void ResetOnline() {
        OnlineServices::ResetForTests();
        AnalyticsManager::ResetForTests();
        UI_Ranking::ResetForTests();
        DataManager::ResetForTests();
        TimeUtils::ResetForTests();
        UI_AlertMessage::lastMessage.clear();
        CloudSaveSystem::Instance().lastResult.clear();
    }
    // Frames with every web answer in before each one, as a headless run plays.
    void Settle(int frames, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) {
            // Waiting before the frame means that a request sent in one frame has finished before
            // the next one. A chain of requests thus moves on by frames and not by real time,
            // which is why a few frames are enough. With a paused server this wait would hold the
            // test up, so the timeout test steps its frames directly.
            WebRequest::WaitUntilIdle();
            StepFrames(1, dt);
        }
    }
    // An answer that has not arrived within three frames counts as a failed sign-in.
    bool SignIn() {
        std::optional<bool> answer;
        GameServiceManager::Instance()->Login([&](bool ok) { answer = ok; });
        Settle(3);
        return answer.value_or(false);
    }
    // What the results screen does with a finished run.
    void FinishRun(int score) {
        // The last score is overwritten each time but the best only rises: after runs of 1500 and
        // 900 the record holds last 900 and best 1500. The achievements are updated before the
        // score goes to the leaderboard, so the record is complete whether or not the upload
        // succeeds.
        UserData& user = DataManager::GetData();
        user.commonInfo.lastScore = score;
        user.commonInfo.highScore = std::max(user.commonInfo.highScore, score);
        const auto& rows = TableManager::Instance()->GetData()->achievement_list;
        auto& ach = user.achievementInfo;
        ach.UpdateData(rows, UserActionType::GSCORE, score);
        ach.UpdateData(rows, UserActionType::ASCORE, score);
        ach.UpdateData(rows, UserActionType::GCOIN, 0);
        ach.UpdateData(rows, UserActionType::ACOIN, 0);
        ach.UpdateData(rows, UserActionType::CHAR, user.characterInfo.currentCharacter);
        ach.UpdateData(rows, UserActionType::PLAY, 1);
        GameServiceManager::Instance()->UpdateLeaderBoardScore(score);
        Settle(2);
    }
    // May return null, and finding the screen does not prove that it is open, so callers check the
    // pointer and, where it matters, shown.
    UI_Ranking* OpenRanking() {
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking);
        Settle(4);
        return World::Get().FindObjectOfType<UI_Ranking>(true);
    }
    void CloseRanking() {
        KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);
        // One frame of 61 game seconds; at the default step the same wait would take 3660 frames.
        Settle(1, 61.0f);  // past the screen's cache
    }
    static std::string Caption(const char* key) { return TableManager::Instance()->GetCaption(key); }

    std::unique_ptr<ServerProcess> server;
    UIController* ui = nullptr;
};

// The lone player with 1500 takes place 1. After the rival's 2000 the same score must stand
// second, and the run of 900 in between must not have lowered it.
TEST_P(OnlineE2ETest, ARunsScoreIsRankedAndABetterPlayerMovesItDown) {
    ASSERT_TRUE(GameServiceManager::IsLogin()) << "the start-up sign-in";
    ASSERT_TRUE(AnalyticsManager::isInitServices);
    FinishRun(1500);
    UI_Ranking* screen = OpenRanking();
    ASSERT_TRUE(screen && screen->shown);
    RankingManager* rm = RankingManager::Instance();
    ASSERT_EQ(rm->rankingList.size(), 1u);
    EXPECT_EQ(rm->rankingList[0].nick, OnlineServices::LocalUserName());
    EXPECT_EQ(rm->rankingList[0].score, 1500);
    EXPECT_TRUE(rm->SetMyData);
    // Places count from 1; 0 means the player has no place, as the killed-server test expects when
    // no ranking can be fetched.
    EXPECT_EQ(screen->myPlace, 1);
    EXPECT_GE(DataManager::GetData().achievementInfo.GetPlayingCount(), 1);

    // A worse run is not sent; an equal best still is.
    FinishRun(900);
    // Written straight to the server, so the game learns of the rival only when the ranking is
    // fetched again. That is why the screen is closed past its cache and reopened.
    server->OtherPlayerScores("e2e-second-device", "Rival", 2000);
    CloseRanking();
    screen = OpenRanking();
    ASSERT_EQ(rm->rankingList.size(), 2u);
    EXPECT_EQ(rm->rankingList[0].nick, "Rival");
    EXPECT_EQ(rm->rankingList[1].score, 1500);
    EXPECT_EQ(screen->myPlace, 2);
    EXPECT_EQ(screen->myRankSlot->rankLabel->text, "2");
}

TEST_P(OnlineE2ETest, ANewerVersionDocumentShowsTheBadgeAndRepacesTheInterstitials) {
    EXPECT_FALSE(GameManager::BuildVersionCheck());  // the server's seeded document names this build
    EXPECT_FALSE(InterstitialGate::Schedule().ShouldShow(1));
    // Document fields wrap each value in the name of its type. Ad_Frequency is a string that
    // itself holds JSON text, so its brackets belong inside the quotes.
    json fields = {{"Android_version_key", {{"string", "99.0.0"}}},
                   {"Shop_Ad_Time", {{"integer", 120}}},
                   {"Ad_Frequency", {{"string", "[[3,1]]"}}}};
    ASSERT_TRUE(server->Request("PUT", "/v1/documents/Version/Version", {{"fields", fields}}, ServerProcess::kAdminToken).ok());
    // Makes the game ask for the version document again; without it the copy fetched at start-up
    // would stay in use.
    RankingManager::Instance()->ResetVersionCheck();
    Settle(3);
    EXPECT_TRUE(GameManager::BuildVersionCheck());
    EXPECT_EQ(GameManager::version->Shop_Ad_Time, 120);
    EXPECT_TRUE(InterstitialGate::Schedule().ShouldShow(1)) << "the second game over now shows one";
    // The fetched document must also reach the settings store, not only the copy in memory.
    EXPECT_NE(PlayerPrefs::GetString("VersionCheck").find("99.0.0"), std::string::npos);
}

TEST_P(OnlineE2ETest, ACloudSaveComesBackOnAFreshDataDir) {
    UserData& user = DataManager::GetData();
    user.commonInfo.coin = 4321;
    user.characterInfo.ownedCharacterList.push_back(3);
    if (!user.questInfo.progressList.empty()) user.questInfo.progressList[0].value1 = 77;
    // The whole record is kept as text before the save, so the comparison after the load covers
    // every field that is written out, not just the three changed here.
    const std::string saved = user.ToJsonText();
    // The callback fails the test whatever it is passed, so it must not run at all when the save
    // works. The load below relies on the same rule.
    GameServiceManager::Instance()->SaveCloud([](bool) { FAIL() << "signed in: no failure"; });
    Settle(3);
    EXPECT_EQ(CloudSaveSystem::Instance().lastResult, "saved");
    EXPECT_EQ(UI_AlertMessage::lastMessage, Caption("warning_0015"));

    // A new install: empty settings, a new record; the game-service identity (device id and
    // secret) stands in for the platform account, which outlives the app on a phone.
    const std::string secret = PlayerPrefs::GetString(OnlineServices::kSecretKey);
    ASSERT_FALSE(secret.empty());
    // The secret was read beforehand because it lives in the store being closed. The new store
    // gets nothing but that secret, and the device id override is left alone, so the next sign-in
    // is the same player with an empty local record.
    PlayerPrefs::Close();
    const fs::path fresh = tempDir() / "fresh";
    fs::create_directories(fresh);
    ASSERT_TRUE(PlayerPrefs::Open((fresh / "settings.db").string()));
    PlayerPrefs::SetString(OnlineServices::kSecretKey, secret);
    DataManager::ResetForTests();
    // Logging out makes LoadCloud sign in by itself before it can fetch the slot, hence the six
    // frames below. The 100 coins of a new record show that the 4321 did not survive in memory.
    GameServiceManager::Instance()->LogOut();
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 100);

    GameServiceManager::Instance()->LoadCloud([](bool) { FAIL() << "the sign-in must work"; });
    Settle(6);
    EXPECT_EQ(CloudSaveSystem::Instance().lastResult, "loaded");
    EXPECT_EQ(UI_AlertMessage::lastMessage, Caption("warning_0016"));
    EXPECT_EQ(DataManager::GetData().ToJsonText(), saved);
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 4321);
    EXPECT_TRUE(DataManager::GetData().characterInfo.HasCharacter(3));
    EXPECT_EQ(PlayerPrefs::GetString("UserData"), saved) << "written at once";
}

// Kill keeps the port number and the data folder, so the later Start comes back at the address the
// game already uses, and nothing has to be pointed at it again.
TEST_P(OnlineE2ETest, AKilledServerFailsCleanlyAndTheNextSignInWorks) {
    ASSERT_TRUE(GameServiceManager::IsLogin());
    server->Kill();
    FinishRun(800);  // the report is lost, silently; the run stays banked
    EXPECT_EQ(DataManager::GetData().commonInfo.highScore, 800);
    GameServiceManager::Instance()->LogOut();
    EXPECT_FALSE(SignIn());
    FinishRun(850);
    EXPECT_EQ(UI_AlertMessage::lastMessage, Caption("warning_0002"));
    GameServiceManager::Instance()->SaveCloud([](bool ok) { EXPECT_FALSE(ok); });
    // Six game seconds at 60 frames each, longer than the five seconds or so after which a sign-in
    // gives up, so the save's own sign-in attempt has ended before the ranking is opened.
    Settle(6 * 60);
    UI_Ranking* screen = OpenRanking();
    ASSERT_TRUE(screen && screen->shown);
    EXPECT_EQ(screen->myPlace, 0);

    ASSERT_TRUE(server->Start());
    EXPECT_TRUE(SignIn());
}

TEST_P(OnlineE2ETest, ALateSignInAfterTheTimeoutStillSignsIn) {
    GameServiceManager::Instance()->LogOut();
    // A stopped process keeps its listening port, so the request neither fails nor gets an answer.
    // That leaves the timeout as the one thing that can end the wait, unlike with a killed server,
    // where the connection is refused.
    server->Pause();
    // A list rather than a single flag, so that a second call of the callback would show up as a
    // second entry.
    std::vector<bool> answers;
    GameServiceManager::Instance()->Login([&](bool ok) { answers.push_back(ok); });
    // 302 frames are just over five game seconds, enough for the timeout to answer false while the
    // request itself is still open.
    StepFrames(5 * 60 + 2);  // game time only: the paused server keeps its request open
    EXPECT_EQ(answers, std::vector<bool>{false});
    EXPECT_FALSE(GameServiceManager::IsLogin());
    server->Resume();
    // The late answer signs the player in, but the caller has already been told false and must not
    // be called again.
    Settle(2);
    EXPECT_EQ(answers, std::vector<bool>{false}) << "the caller heard once";
    EXPECT_TRUE(GameServiceManager::IsLogin());
}

TEST_P(OnlineE2ETest, TheSignInBonusIsGivenOnce) {
    UI_Ranking* screen = OpenRanking();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->LoginReward->activeSelf());
    screen->OnClickButton_LoginTry();
    Settle(3 * 60);  // the chest's animation
    EXPECT_TRUE(DataManager::GetData().commonInfo.LoginBonus);
    // Comparing the whole record catches a second reward in whatever field it would land, coins or
    // otherwise.
    const std::string afterFirst = DataManager::GetData().ToJsonText();
    screen->OnClickButton_LoginTry();
    Settle(3 * 60);
    EXPECT_EQ(DataManager::GetData().ToJsonText(), afterFirst);
    EXPECT_FALSE(screen->LoginReward->activeSelf());
    EXPECT_FALSE(screen->LoginButton->gameObject().activeSelf()) << "claimed and signed in";

    // The settings screen offers the same bonus: claimed, so its sign-in button is gone too.
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Ranking);
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Config);
    Settle(2);
    UI_Config* settings = World::Get().FindObjectOfType<UI_Config>();
    ASSERT_TRUE(settings);
    EXPECT_FALSE(settings->loginIcon->activeSelf());
    // Clicked from code although its icon is hidden, to show that the click itself gives nothing
    // more once the bonus is claimed.
    settings->loginButton->Click();
    Settle(3 * 60);
    EXPECT_EQ(DataManager::GetData().ToJsonText(), afterFirst);
}

TEST_P(OnlineE2ETest, TheDialogAndTheSelectionPopupSaveAndLoadTheOneSlot) {
    // Puts the real popup in place of the direct save and load that SetUp installed.
    GameServiceManager::progress().showSaveUI = [] { CloudSaveSystem::Instance().showSaveUI(); };
    GameServiceManager::progress().showLoadUI = [] { CloudSaveSystem::Instance().showLoadUI(); };
    // The player's way in: the settings screen's cloud buttons.
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Config);
    Settle(2);
    UI_Config* settings = World::Get().FindObjectOfType<UI_Config>();
    ASSERT_TRUE(settings);
    auto openDialog = [this, settings](GameEventType alarm) {
        (alarm == GameEventType::ViewAlarm_CloudSave ? settings->cloudSaveButton : settings->cloudLoadButton)->Click();
        Settle(2);
        return World::Get().FindObjectOfType<UI_CloudAlarm>();
    };
    // Searches afresh at each call, since a pick closes the popup and a pointer held from before
    // would no longer be good.
    auto popup = [] { return World::Get().FindObjectOfType<UI_SavedGames>(); };

    DataManager::GetData().commonInfo.coin = 999;
    UI_CloudAlarm* dialog = openDialog(GameEventType::ViewAlarm_CloudSave);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->confirmLabel->text, Caption("btn_0020"));
    dialog->confirmButton->Click();
    Settle(3);
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->titleLabel->text, OnlineServices::LocalUserName() + "'s saves");
    EXPECT_FALSE(popup()->slotButton->gameObject().activeSelf()) << "no slot yet";
    ASSERT_TRUE(popup()->createButton->gameObject().activeSelf());
    popup()->createButton->Click();
    Settle(3);
    EXPECT_FALSE(popup());
    EXPECT_EQ(CloudSaveSystem::Instance().lastResult, "saved");
    dialog->backButton->Click();
    Settle(1);

    // A value unlike the saved 999, so that finding 999 again proves the load replaced the record.
    DataManager::GetData().commonInfo.coin = 5;
    dialog = openDialog(GameEventType::ViewAlarm_CloudLoad);
    dialog->confirmButton->Click();
    Settle(3);
    ASSERT_TRUE(popup());
    EXPECT_EQ(popup()->titleLabel->text, OnlineServices::LocalUserName() + "'s loads");
    EXPECT_FALSE(popup()->createButton->gameObject().activeSelf()) << "loading creates nothing";
    ASSERT_TRUE(popup()->slotButton->gameObject().activeSelf());
    EXPECT_EQ(popup()->slotNameLabel->text, "game_save_name");
    popup()->slotButton->Click();
    Settle(3);
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 999);
    EXPECT_EQ(UI_AlertMessage::lastMessage, Caption("warning_0016"));

    // Deleting the slot leaves nothing to load.
    dialog->confirmButton->Click();
    Settle(3);
    ASSERT_TRUE(popup() && popup()->deleteButton->gameObject().activeSelf());
    popup()->deleteButton->Click();
    Settle(3);
    // The popup stays open after a delete and only hides the slot, so it still has to be closed by
    // hand, which counts as a cancel.
    EXPECT_FALSE(popup()->slotButton->gameObject().activeSelf());
    popup()->closeButton->Click();
    Settle(1);
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 999) << "cancelled: nothing happens";
}

// Device A plays and saves to the cloud; device B (a data folder and device id of its own, already
// a player of its own) types the code A's settings show, becomes A's device, goes through the
// cloud load and shows A's coins and best, with its own progress kept aside. Wrong and used
// codes are refused; taking B off A's devices ends B's token.
TEST_P(OnlineE2ETest, ASecondDeviceLinksWithTheCodeAndLoadsTheFirstDevicesProgress) {
    GameServiceManager::progress().showSaveUI = [] { CloudSaveSystem::Instance().showSaveUI(); };
    GameServiceManager::progress().showLoadUI = [] { CloudSaveSystem::Instance().showLoadUI(); };
    ASSERT_TRUE(GameServiceManager::IsLogin());
    // A's identity is noted now because the device id and the settings store are both switched to
    // B's below. The id and secret are needed again at the end to sign in as A.
    const std::string playerA = OnlineServices::LocalUserId();
    const std::string deviceA = DeviceId::deviceUniqueIdentifier();
    const std::string secretA = PlayerPrefs::GetString(OnlineServices::kSecretKey);
    // The argument is a typed null pointer used only for its type: (UI_Config*)nullptr makes the
    // lambda look for a UI_Config. The pointer is never read.
    auto find = [](auto* type) { return World::Get().FindObjectOfType<std::remove_pointer_t<decltype(type)>>(); };
    auto settings = [&] {
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Config);
        Settle(2);
        return find((UI_Config*)nullptr);
    };
    auto popup = [&] { return find((UI_SavedGames*)nullptr); };

    // A: a run, then the cloud save from the settings screen.
    DataManager::GetData().commonInfo.coin = 2345;
    FinishRun(1800);
    UI_Config* config = settings();
    ASSERT_TRUE(config && config->linkCodeButton && config->linkDeviceButton);
    config->cloudSaveButton->Click();
    Settle(2);
    find((UI_CloudAlarm*)nullptr)->confirmButton->Click();
    Settle(3);
    ASSERT_TRUE(popup());
    popup()->createButton->Click();
    Settle(3);
    ASSERT_EQ(CloudSaveSystem::Instance().lastResult, "saved");
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_CloudAlarm);
    Settle(1);

    // A's link code, with the time it has left.
    config->linkCodeButton->Click();
    Settle(3);
    UI_DeviceLink* link = find((UI_DeviceLink*)nullptr);
    ASSERT_TRUE(link);
    const std::string first = link->shown.code;
    ASSERT_EQ(first.size(), 8u);
    // Eight characters are shown in two groups of four, so a code ABCD2345 would read ABCD-2345.
    EXPECT_EQ(link->codeLabel->text, first.substr(0, 4) + "-" + first.substr(4));
    EXPECT_EQ(link->infoLabel->text, "Valid for 10:00");
    // A single frame of 600 seconds uses up exactly the ten minutes shown. Only game time jumps;
    // the server's clock does not, so its later refusal of this code comes from the replacement
    // and not from its age.
    Settle(1, 600.0f);
    EXPECT_EQ(link->infoLabel->text, Caption("link_0009")) << "run out, and no longer shown";
    EXPECT_EQ(link->codeLabel->text, "----");
    link->confirmButton->Click();  // a new code: the run-out one stays refused by the server
    Settle(3);
    const std::string code = link->shown.code;
    ASSERT_EQ(code.size(), 8u);
    link->backButton->Click();
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Config);
    Settle(1);

    // B: another data folder and device, signed in as a player of its own, with progress of its own.
    PlayerPrefs::Close();
    // The new store holds no secret, and the device id changes after the log-out. With neither
    // carried over, the sign-in yields a different player, where the fresh-folder test kept both
    // and stayed the same one.
    fs::create_directories(tempDir() / "deviceB");
    ASSERT_TRUE(PlayerPrefs::Open((tempDir() / "deviceB" / "settings.db").string()));
    DataManager::ResetForTests();
    GameServiceManager::Instance()->LogOut();
    DeviceId::SetOverride("e2e" + std::to_string(std::random_device{}()) + "deviceB");
    ASSERT_TRUE(SignIn());
    const std::string playerB = OnlineServices::LocalUserId();
    ASSERT_NE(playerB, playerA);
    DataManager::GetData().commonInfo.coin = 77;
    // Kept to compare with what the cloud load must set aside under kReplacedKey.
    const std::string ownProgress = DataManager::GetData().ToJsonText();

    // A wrong code, typed, is refused and B stays itself.
    config = settings();
    config->linkDeviceButton->Click();
    Settle(2);
    link = find((UI_DeviceLink*)nullptr);
    ASSERT_TRUE(link && link->mode == UI_DeviceLink::Mode::EnterCode);
    EXPECT_TRUE(Input::TextInputWanted());
    Input::PushText("zzzz-zzzz");
    Settle(1);
    EXPECT_EQ(link->codeLabel->text, "ZZZZ-ZZZZ");
    link->confirmButton->Click();
    Settle(3);
    EXPECT_EQ(UI_AlertMessage::lastMessage, Caption("link_0013"));
    EXPECT_EQ(OnlineServices::LocalUserId(), playerB);

    // A's code as a person types it: lower case, a stray letter taken back, Return.
    std::string typed = code;
    // The cast to unsigned char is needed because std::tolower is undefined for negative char
    // values.
    for (char& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // For a code ABCD2345 this types "abcd - 234w"; Backspace then takes the w away and the 5
    // follows. The field has to ignore the spaces and the dash for the eight characters to come
    // out right.
    Input::PushText(typed.substr(0, 4) + " - " + typed.substr(4, 3) + "w");
    Settle(1);
    Input::PushKey(KeyCode::Backspace, true);
    Settle(1);
    Input::PushKey(KeyCode::Backspace, false);
    Input::PushText(typed.substr(7));
    // Return is pushed in the same frame as the last character, so the text must be taken in
    // before the key confirms the code.
    Input::PushKey(KeyCode::Return, true);
    Settle(4);
    Input::PushKey(KeyCode::Return, false);
    EXPECT_EQ(OnlineServices::LocalUserId(), playerA) << "B is a device of A's player now";
    EXPECT_FALSE(find((UI_DeviceLink*)nullptr));
    EXPECT_FALSE(Input::TextInputWanted());

    // Straight on to the cloud load: A's progress replaces B's, which is kept aside.
    UI_CloudAlarm* dialog = find((UI_CloudAlarm*)nullptr);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->AlarmType, UI_CloudAlarm::Alarm::Load);
    dialog->confirmButton->Click();
    Settle(3);
    ASSERT_TRUE(popup() && popup()->slotButton->gameObject().activeSelf());
    popup()->slotButton->Click();
    Settle(3);
    EXPECT_EQ(UI_AlertMessage::lastMessage, Caption("warning_0016"));
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 2345);
    EXPECT_EQ(DataManager::GetData().commonInfo.highScore, 1800);
    EXPECT_EQ(PlayerPrefs::GetString(DataManager::kReplacedKey), ownProgress);
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_CloudAlarm);
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_Config);
    Settle(2);
    UI_Main* lobby = World::Get().FindObjectOfType<UI_Main>(true);
    ASSERT_TRUE(lobby);
    EXPECT_TRUE(lobby->gameObject().activeInHierarchy()) << "the lobby is back";
    EXPECT_EQ(lobby->coinLabel->text, "2,345");
    EXPECT_EQ(lobby->highScoreLabel->text, "1,800");

    // The code is used up, and the first one was replaced by it: a third device is refused both.
    for (const std::string& old : {code, first}) {
        // The request comes from the test and not from the game, so a refusal leaves the game's
        // own session as it was.
        WebResponse refused = server->Request("POST", "/v1/auth/link", {{"code", old}, {"device_id", "e2e-third-device"}});
        EXPECT_EQ(refused.status, 401) << refused.body;
    }

    // A lists its devices and takes B off: B's token ends (the game's next request fails).
    json signedA = json::parse(server->Request("POST", "/v1/auth/device", {{"device_id", deviceA}, {"device_secret", secretA}}).body);
    // A signs in through the test's own request, because the game itself is running as device B
    // and must keep B's token for the check below.
    const std::string tokenA = signedA["token"];
    json devices = json::parse(server->Request("GET", "/v1/players/me/devices", nullptr, tokenA).body)["devices"];
    ASSERT_EQ(devices.size(), 2u) << devices;
    EXPECT_EQ(devices[1]["device_id"], DeviceId::deviceUniqueIdentifier());
    // Optionals tell a refusal from no answer at all: an unset value equals neither true nor
    // false, so both comparisons would fail on it.
    std::optional<bool> before, after;
    // Asking for a link code serves as a probe, as the request needs a valid token. It runs once
    // before and once after the removal, so the failure can be put down to the removal.
    OnlineServices::RequestLinkCode([&](bool ok, LinkCode) { before = ok; });
    Settle(2);
    EXPECT_EQ(before, true) << "B's token works while B is A's";
    WebResponse removed = server->Request("DELETE", "/v1/players/me/devices/" + DeviceId::deviceUniqueIdentifier(), nullptr, tokenA);
    EXPECT_EQ(removed.status, 200) << removed.body;
    OnlineServices::RequestLinkCode([&](bool ok, LinkCode) { after = ok; });
    Settle(2);
    EXPECT_EQ(after, false);
}

// The parameter picks the engine and also becomes the end of the test's name, so a new value may
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engines, OnlineE2ETest, ::testing::Values("sqlite", "postgresql"),
                         [](const auto& info) { return info.param; });

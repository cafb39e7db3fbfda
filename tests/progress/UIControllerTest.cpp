/*
 * Drives the screen manager through game events, the back key and state changes, and checks which
 * screens it stacks, shows and dims. Most requests take effect inside the call that sends them, so
 * checks follow without a frame; start-up, panel depths and toasts need frames. Start-up reads the
 * sign-in service, the stored progress and the play count, so tests that change these do it before
 * Boot. The later tests cover a run: pause, tutorial, rate prompt, and the revive or end that
 * follows a fall. Replaced services are put back by the base fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "progress/DataManager.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_AlertMessage.h"

namespace {

using S = std::vector<std::string>;

class UIControllerTest : public UIControllerFixture {};

TEST_F(UIControllerTest, StartUpShowsTheTitleAtLeastTwoSecondsThenTheLobby) {
    // Created before Boot so that an event sent during start-up would not be missed.
    EventWatcher* watch = GameObject::Create("watch")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::OnView_Main, GameEventType::PlaySound});
    // Sends the lobby state but runs no frames after it, so the test counts them itself.
    Boot(0);
    StepFrames(1);
    EXPECT_EQ(Visible(), S{"UI_Title"});
    // 1 + 118 = 119 frames, one short of two seconds at 60 a second. The 4 frames below take it to
    // 123 and past the limit.
    StepFrames(118);  // 2 s of real time have not quite passed since the sign-in request
    EXPECT_EQ(Visible(), S{"UI_Title"});
    EXPECT_EQ(watch->Count(GameEventType::OnView_Main), 0u);
    StepFrames(4);
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_EQ(Stack(), S{"UI_Main"});
    EXPECT_TRUE(ui->isIntroEnd);
    EXPECT_FALSE(ui->blurOn());
    StepFrames(1);
    // One frame after the lobby appears, the event has come exactly once.
    EXPECT_EQ(watch->Count(GameEventType::OnView_Main), 1u);
}

// The lobby, built on its first showing, opens the day's attendance from its own enabling: the
// popup must land above the lobby in the stack and stay shown, and closing it returns to the lobby.
TEST_F(UIControllerTest, AReturningPlayersAttendanceOpensOverTheLobbyAtStartUp) {
    // One earlier play makes this a returning player; with the default of 0 the other tests reach
    // a lobby without the popup. It is set before Boot because the lobby asks while it is being
    // opened.
    playCount = 1;
    Boot();
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_Attend"}));
    EXPECT_TRUE(Shows("UI_Attend"));
    EXPECT_TRUE(Shows("UI_Main")) << "a popup leaves the lobby under it";
    EXPECT_TRUE(ui->blurOn());
    Close(PrefabName::UI_Attend);
    EXPECT_EQ(Stack(), S{"UI_Main"});
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_FALSE(ui->blurOn());
}

TEST_F(UIControllerTest, ProgressThatCannotBeSavedIsShownAndSaidOnceInAToast) {
    // Written while the store still takes writes, so that start-up has progress to show.
    PlayerPrefs::SetString("UserData", R"({"commonInfo":{"coin":777}})");
    const std::string path = PlayerPrefs::Path();
    // The same store, now read-only: the 777 coins can be read, and the SetUserData below must not
    // change them.
    ASSERT_TRUE(PlayerPrefs::OpenReadOnly(path));
    Boot();
    StepFrames(2);
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, 777);
    EXPECT_EQ(UI_AlertMessage::lastMessage, UIController::kReadOnlyCaption);
    DataManager::GetData().commonInfo.coin = 5;
    DataManager::SetUserData();
    EXPECT_EQ(PlayerPrefs::GetString("UserData"), R"({"commonInfo":{"coin":777}})") << "never written";
    // The store is shared by the whole test program, so it is opened for writing again for
    // whatever comes next.
    ASSERT_TRUE(PlayerPrefs::Open(path));
}

TEST_F(UIControllerTest, StartUpWaitsForTheSignInAnswer) {
    std::function<void(bool)> pending;
    // Keeps the answer callback instead of calling it, so the test decides when the sign-in ends.
    UIController::services().login = [&](std::function<void(bool)> answer) { pending = std::move(answer); };
    // 300 frames are 5 s, well past the two seconds the title must stay, so the missing answer is
    // the one thing that holds start-up back.
    Boot(300);
    EXPECT_EQ(Visible(), S{"UI_Title"});
    ASSERT_TRUE(pending);
    // A refused sign-in counts as an answer too: the game goes on to the lobby without the
    // services.
    pending(false);
    StepFrames(1);
    EXPECT_EQ(Visible(), S{"UI_Main"});
}

TEST_F(UIControllerTest, StackedScreensHideTheOneBelowOverlayPopupsDoNot) {
    Boot();
    EventWatcher* watch =
        GameObject::Create("watch")->AddComponent<EventWatcher>(std::vector<GameEventType>{GameEventType::SET_UI});

    View(PrefabName::UI_Shop);
    // A full screen hides the lobby, which stays in the stack below it and is shown again on
    // closing.
    EXPECT_EQ(Visible(), S{"UI_Shop"});
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_Shop"}));
    EXPECT_TRUE(ui->blurOn());
    Close(PrefabName::UI_Shop);
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_FALSE(ui->blurOn());
    // The watcher has listened since before the shop was opened, so opening and closing together
    // send this event once.
    EXPECT_EQ(watch->Count(GameEventType::SET_UI), 1u);

    KpUtil::SendGameEvent_NEW(GameEventType::View_Popup_UI_Quest, PrefabName::UI_Main);  // the payload is ignored
    EXPECT_EQ(Visible(), (S{"UI_Main", "UI_Quest"}));
    EXPECT_TRUE(ui->blurOn());
    // The dim gets its depth in a frame and not in the request, so one has to pass before it is
    // read.
    StepFrames(1);
    EXPECT_EQ(ui->shadowObj->GetComponent<UIPanel>()->depth, 199) << "the dim sits just under the popup";

    // Any name closes whatever is on top.
    View(PrefabName::UI_Config);
    // Closes the settings although it names the ad popup: what goes is the top of the stack.
    Close(PrefabName::UI_Popup_AD);
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_Quest"}));
    EXPECT_TRUE(Shows("UI_Quest"));
    // Naming the lobby does not remove it; the quest popup is on top and is the one that closes.
    Close(PrefabName::UI_Main);
    EXPECT_EQ(Stack(), S{"UI_Main"});
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_FALSE(ui->blurOn());
}

TEST_F(UIControllerTest, TheAdNoticeAndToastsStandOverTheQuestPopupWhichKeepsItsDim) {
    Boot();
    StepFrames(1);
    const int toastBase = ui->GetObject(PrefabName::UI_AlertMessage)->GetComponent<UIPanel>()->depth;
    EXPECT_EQ(toastBase, 109) << "over the lobby the toast layer keeps its own depth";
    View(PrefabName::UI_Quest);
    View(PrefabName::UI_ADWarning);
    StepFrames(1);
    // Looks the panel up at each call, since the depths change while the test runs.
    const auto depth = [this](PrefabName n) { return ui->GetObject(n)->GetComponent<UIPanel>()->depth; };
    EXPECT_GT(depth(PrefabName::UI_ADWarning), depth(PrefabName::UI_Quest)) << "drawn and pressed above the quests";
    EXPECT_GT(depth(PrefabName::UI_AlertMessage), depth(PrefabName::UI_ADWarning));
    EXPECT_EQ(Visible().back(), "UI_ADWarning");

    Close(PrefabName::UI_ADWarning);  // the ad was chosen or refused
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_Quest"}));
    // Closing the notice must not switch the dim off while another popup still needs it.
    EXPECT_TRUE(ui->blurOn()) << "the quest popup still dims the lobby and keeps its presses";
    Close(PrefabName::UI_Quest);
    View(PrefabName::UI_ADWarning);  // from the lobby itself
    Close(PrefabName::UI_ADWarning);
    EXPECT_FALSE(ui->blurOn());
    StepFrames(1);
    // Raising the toast layer is not lasting: with the popups gone it returns to 109.
    EXPECT_EQ(depth(PrefabName::UI_AlertMessage), 109);
}

TEST_F(UIControllerTest, RequestsThatCannotOpenAScreenChangeNothing) {
    Boot();
    struct Case {
        const char* what;
        std::function<void()> act;
    };
    // Each request starts from the lobby alone, where a wrong push, hide or close would show in
    // one of the two lists below.
    const std::vector<Case> cases = {
        {"a member that is no screen", [] { View(PrefabName::Item_Foothold); }},
        {"a screen without a template", [] { View(PrefabName::UI_Cloud); }},
        {"closing a member that is no screen", [] { Close(PrefabName::Item_Character); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(Stack(), S{"UI_Main"});
        EXPECT_EQ(Visible(), S{"UI_Main"});
    }
}

TEST_F(UIControllerTest, BackKeyOnTheLobbyAsksToQuitAndBackAgainReturns) {
    Boot();
    BackKey();
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_GameQuit"}));
    // Unlike the quest popup, the quit prompt hides the lobby while it is open.
    EXPECT_EQ(Visible(), S{"UI_GameQuit"});
    EXPECT_TRUE(ui->blurOn());
    BackKey();
    EXPECT_EQ(Stack(), S{"UI_Main"});
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_FALSE(ui->blurOn());

    // While the results' main animation plays the key waits.
    UIController::services().resultAnimationPlaying = [] { return true; };
    BackKey();
    EXPECT_EQ(Stack(), S{"UI_Main"});
}

TEST_F(UIControllerTest, CloseRequestsOutsideTheLobbyStateOnlyRefresh) {
    Boot();
    View(PrefabName::UI_Shop);
    // Leaves the lobby state with the shop still open, so that the close request below has
    // something it could wrongly remove.
    SendState(GameState::Init, GameState::Ready);
    Close(PrefabName::UI_Shop);
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_Shop"}));

    // A run start empties the stack; back in the lobby state the lobby is opened again.
    KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    // The lobby goes too, so during a run there is nothing for a close request to take off.
    EXPECT_TRUE(Stack().empty());
    SendState(GameState::Ready, GameState::Init);
    // Opened once by the state change alone; a second push would make the list longer.
    EXPECT_EQ(Stack(), S{"UI_Main"});
}

TEST_F(UIControllerTest, ACloseThatFindsTheStackEmptyIsIgnored) {
    UIController::services().login = [](std::function<void(bool)>) {};  // start-up never reaches the lobby
    EventWatcher* watch = GameObject::Create("watch")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::Intro_Escape});
    Boot();
    Close(PrefabName::UI_Main);
    // The usual 130 frames have passed, but without a sign-in answer the lobby was never pushed,
    // so the close meets an empty stack.
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Visible(), S{"UI_Title"});
    BackKey();  // before the lobby the key belongs to the intro
    // The key is passed on as an event rather than handled, so it neither opens the quit prompt
    // nor pushes anything.
    EXPECT_EQ(watch->Count(GameEventType::Intro_Escape), 1u);
    EXPECT_TRUE(Stack().empty());
}

TEST_F(UIControllerTest, DuringTheDeathSceneTheFreeCoinScreenStandsInForTheResults) {
    Boot();
    KpUtil::SendGameEvent(GameEventType::DeathScene_Start, nullptr);
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_GameOver"}));
    EXPECT_TRUE(Shows("UI_GameOver"));

    View(PrefabName::UI_Currency);
    EXPECT_TRUE(Shows("UI_Currency"));
    EXPECT_FALSE(Shows("UI_GameOver"));
    // The free-coin screen is shown without being pushed, and the results keep their place in the
    // stack.
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_GameOver"}));
    // This must hide the free-coin screen and bring the results back. An ordinary close would take
    // the results off the stack instead.
    Close(PrefabName::UI_Currency);
    EXPECT_FALSE(Shows("UI_Currency"));
    EXPECT_TRUE(Shows("UI_GameOver"));

    KpUtil::SendGameEvent(GameEventType::DeathScene_End, nullptr);
    // The flag is static, so left on it would outlive this screen manager.
    EXPECT_FALSE(UIController::isCurrentDeathScene);
    EXPECT_FALSE(ui->InGameUI_DeathScene->activeSelf());
}

TEST_F(UIControllerTest, PauseFreezesTimeAndTheBackKeyTogglesItDuringARun) {
    Boot();
    // A new record starts with the tutorial on, and during it the back key does not pause.
    DataManager::GetData().commonInfo.isTutorial = false;
    KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    SendState(GameState::Init, GameState::Ready);
    EXPECT_TRUE(ui->touchedPanel->activeSelf());
    EXPECT_TRUE(ui->InGameUI_Main->activeSelf());
    SendState(GameState::Ready, GameState::InPlay_Idle);

    BackKey();
    // Exactly 0, so anything that moves with game time stands still. The back key must still be
    // heard in this state, or the second press could not resume.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(ui->InGameUI_Pause->activeSelf());
    EXPECT_FALSE(ui->InGameUI_Main->activeSelf());
    EXPECT_FALSE(ui->touchedPanel->activeSelf());
    EXPECT_TRUE(ui->blurOn());
    BackKey();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(ui->InGameUI_Pause->activeSelf());
    EXPECT_TRUE(ui->InGameUI_Main->activeSelf());
    EXPECT_FALSE(ui->blurOn());

    // One event serves both ways: true freezes the run and shows the free-coin screen, false
    // undoes both.
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, true);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shows("UI_Currency"));
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, false);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Shows("UI_Currency"));
}

TEST_F(UIControllerTest, TheFirstRunShowsTheTutorialAndTheBackKeyWaits) {
    Boot();
    ASSERT_TRUE(DataManager::GetData().commonInfo.isTutorial);
    SendState(GameState::Init, GameState::Ready);
    SendState(GameState::Ready, GameState::InPlay_Idle);
    EXPECT_TRUE(ui->InGameUI_Tutorial->activeSelf());
    // The touch panel stays off while the hint is up and comes on once the tutorial is complete.
    EXPECT_FALSE(ui->touchedPanel->activeSelf());
    BackKey();
    // An unchanged time scale shows that the key did not open the pause.
    EXPECT_EQ(Time::timeScale(), 1.0f);
    KpUtil::SendGameEvent(GameEventType::Complete_Tutorial, nullptr);
    EXPECT_FALSE(ui->InGameUI_Tutorial->activeSelf());
    EXPECT_TRUE(ui->touchedPanel->activeSelf());
}

TEST_F(UIControllerTest, ARunThatEndsDuringTheTutorialTakesItsHintAwayAndTheNextRunShowsItAgain) {
    Boot();
    SendState(GameState::Init, GameState::Ready);
    SendState(GameState::Ready, GameState::InPlay_Idle);
    ASSERT_TRUE(ui->InGameUI_Tutorial->activeSelf());
    // The run ends without Complete_Tutorial, so the hint has to go because of the state change.
    SendState(GameState::InPlay_Idle, GameState::GameOver);
    EXPECT_FALSE(ui->InGameUI_Tutorial->activeSelf());
    SendState(GameState::GameOver, GameState::Init);
    SendState(GameState::Init, GameState::Ready);
    SendState(GameState::Ready, GameState::InPlay_Idle);
    // The tutorial was never completed, so the second run must begin with the hint again.
    EXPECT_TRUE(ui->InGameUI_Tutorial->activeSelf());
}

TEST_F(UIControllerTest, TheRatePromptReplacesTheDeathSceneOnceThePlayCountIsReached) {
    struct Case {
        int plays;
        bool answered;  // "AppRate" stored
        bool prompt;
    };
    // 4 plays are too few and 5 are enough. At 9 the count is reached, but the stored answer keeps
    // the prompt away. The answered case comes last because the stored value stays for the cases
    // after it.
    const std::vector<Case> cases = {{4, false, false}, {5, false, true}, {9, true, false}};
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plays);
        playCount = c.plays;
        if (c.answered) PlayerPrefs::SetInt("AppRate", 1);
        SendState(GameState::InPlay_Idle, GameState::GameOver);
        EXPECT_EQ(Shows("UI_RateAPP"), c.prompt);
        // One or the other is shown, never both: the death scene waits until the prompt is closed.
        EXPECT_EQ(ui->InGameUI_DeathScene->activeSelf(), !c.prompt);
        EXPECT_EQ(ui->blurOn(), c.prompt);
        if (c.prompt) {
            Close(PrefabName::UI_RateAPP);
            EXPECT_FALSE(Shows("UI_RateAPP"));
            EXPECT_TRUE(ui->InGameUI_DeathScene->activeSelf());
            EXPECT_FALSE(ui->blurOn());
        }
        // Hidden by hand because the cases share one screen manager; a scene left on would spoil
        // the next check of activeSelf.
        ui->InGameUI_DeathScene->SetActive(false);
    }
}

TEST_F(UIControllerTest, WithoutTheRatePromptTheDeathSceneComesAtOnce) {
    for (const char* name : {"UI_RateAPP", "Prefabs/UI_RateAPP"}) Resources::RemoveTemplate(name);  // a screen that cannot be built
    Boot();
    // With 5 plays the prompt is due, so it is the failed build and not the count that leads
    // straight to the death scene.
    playCount = 5;
    SendState(GameState::InPlay_Idle, GameState::GameOver);
    EXPECT_FALSE(Shows("UI_RateAPP"));
    EXPECT_TRUE(ui->InGameUI_DeathScene->activeSelf());
    EXPECT_FALSE(ui->blurOn());
}

// What a fall death leads to, step by step, as the run answers.
class FallDeathTest : public UIControllerTest {
protected:
    void SetUp() override {
        UIControllerTest::SetUp();
        watch = GameObject::Create("watch")->AddComponent<EventWatcher>(std::vector<GameEventType>{
            GameEventType::Resurrection_Character, GameEventType::Request_GameOver, GameEventType::Fever_End});
        Boot();
        // Replaced after Boot and read through foothold on each call, so a test can change the
        // answer between two falls.
        UIController::services().reviveFootholdIsNormal = [this] { return foothold; };
    }
    // The outcome of one fall: "revive", "offer", "over" (or "" for nothing).
    std::string Fall(DeadType type = DeadType::DeadZone) {
        // Drops the events of the fall before, so the counts below belong to this one.
        watch->seen.clear();
        KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, type);
        // Each outcome must end the fever exactly once. Otherwise the result gets a question mark,
        // as in "revive?", and the comparison fails with that text.
        const bool feverEnded = watch->Count(GameEventType::Fever_End) == 1;
        if (watch->Count(GameEventType::Resurrection_Character)) return feverEnded ? "revive" : "revive?";
        if (watch->Count(GameEventType::Request_GameOver)) return feverEnded ? "over" : "over?";
        // Both have to hold: the manager is waiting for a choice and the offer is on screen.
        if (ui->waitChooseRevive && ui->InGameUI_ViewAds->activeSelf()) return feverEnded ? "offer" : "offer?";
        return "";
    }
    void TakeOffer(bool chosen) { KpUtil::SendGameEvent_NEW(GameEventType::Choose_Revive, chosen); }

    EventWatcher* watch = nullptr;
    // Empty means that there is no foothold to revive on, false that there is one but not a plain
    // one, true that a plain one is there.
    std::optional<bool> foothold = true;
};

TEST_F(FallDeathTest, TheBonusLifeGivesItsFreeRevivesThenTheOfferThenTheEnd) {
    DataManager::GetData().commonInfo.usedBoostItemIndex = 2;
    // Seven equal values, so the upgrade level does not matter and the bonus life is worth two
    // free revives.
    TableManager::Instance()->ItemUpgradeValue[2] = {2, 2, 2, 2, 2, 2, 2};
    EXPECT_EQ(Fall(), "revive");
    EXPECT_EQ(Fall(), "revive");
    EXPECT_EQ(ui->ReviveCnt, 0);
    // The free revives are used up at 0, so the third fall leads to the offer.
    EXPECT_EQ(Fall(), "offer");
    watch->seen.clear();
    TakeOffer(true);
    EXPECT_EQ(watch->Count(GameEventType::Resurrection_Character), 1u);
    EXPECT_TRUE(ui->isRetryGame);
    EXPECT_FALSE(ui->waitChooseRevive);
    // Taking the offer set isRetryGame, and a run gets one offer, so the fourth fall ends it.
    EXPECT_EQ(Fall(), "over");
}

TEST_F(FallDeathTest, WithoutTheBoostOneOfferIsMadeAndDecliningEndsTheRun) {
    DataManager::GetData().commonInfo.isTutorial = false;
    // Puts the manager into a running game with no tutorial, where the back key can answer the
    // offer.
    SendState(GameState::InPlay_Jumping, GameState::InPlay_Idle);
    EXPECT_EQ(Fall(), "offer");
    watch->seen.clear();
    BackKey();  // the back key declines the offer
    EXPECT_EQ(watch->Count(GameEventType::Request_GameOver), 1u);
    EXPECT_FALSE(ui->InGameUI_ViewAds->activeSelf());
}

TEST_F(FallDeathTest, NoPlainFootholdToReviveOnEndsTheRunAndOtherDeathsAreNotDecidedHere) {
    foothold = std::nullopt;
    EXPECT_EQ(Fall(), "over");
    foothold = false;
    EXPECT_EQ(Fall(), "over");
    // Set back to a good foothold, so that the empty result comes from the kind of death and not
    // from the foothold.
    foothold = true;
    EXPECT_EQ(Fall(DeadType::HittheThorn), "");
}

TEST_F(FallDeathTest, FreeRevivesCarriedOverBeyondTheBonusLifeValueLeadToTheOffer) {
    DataManager::GetData().commonInfo.usedBoostItemIndex = 2;
    TableManager::Instance()->ItemUpgradeValue[2] = {1, 1, 1, 1, 1, 1, 1};
    ui->ReviveCnt = 3;  // left over from a run whose bonus life was worth more
    // 3 is more than the 1 revive this bonus life is worth, and the fall must go on to the offer
    // rather than use the leftovers or stop without an outcome.
    EXPECT_EQ(Fall(), "offer");
    // Closes the first offer; left open, it could be mistaken for the result of the second fall.
    TakeOffer(false);
    // Clears by hand what the first fall left behind, so that the next one is judged as the first
    // of its run.
    ui->isRetryGame = false;
    ui->waitChooseRevive = false;
    ui->isReviveItem = false;
    // The limit itself: a leftover equal to the value of 1 leads to the offer as well.
    ui->ReviveCnt = 1;
    EXPECT_EQ(Fall(), "offer");
}

TEST_F(FallDeathTest, ABonusLifeWorthNothingStillLeadsToTheOffer) {
    DataManager::GetData().commonInfo.usedBoostItemIndex = 2;
    TableManager::Instance()->ItemUpgradeValue[2] = {0, 0, 0, 0, 0, 0, 0};
    // Having the boost with a value of 0 gives no free revive, but it must not cost the player the
    // offer either.
    EXPECT_EQ(Fall(), "offer");
}

TEST_F(UIControllerTest, AToastShowsTheMessageAndFades) {
    Boot();
    auto* toast = ui->GetObject(PrefabName::UI_AlertMessage)->GetComponent<UI_AlertMessage>();
    ASSERT_NE(toast, nullptr);
    EXPECT_FLOAT_EQ(toast->visibility(), 0.0f);
    KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, std::string("Not enough coins"));
    EXPECT_EQ(UI_AlertMessage::lastMessage, "Not enough coins");
    EXPECT_EQ(toast->noticeLabel->text, "Not enough coins");
    // Half a second, by which the toast has faded in fully.
    StepFrames(30);
    EXPECT_FLOAT_EQ(toast->visibility(), 1.0f);
    StepFrames(90);  // past 2 s: fading
    EXPECT_LT(toast->visibility(), 1.0f);
    EXPECT_GT(toast->visibility(), 0.0f);
    // Sent while the first toast is part way through its fade, so a restart can be told from a
    // fade that simply goes on.
    KpUtil::SendGameEvent_NEW(GameEventType::ShowAlertMessage, std::string("Again"));
    StepFrames(30);
    EXPECT_FLOAT_EQ(toast->visibility(), 1.0f) << "a new message restarts the animation";
    // 30 + 150 frames are 3 s after the second message, enough for the toast to be gone.
    StepFrames(150);
    EXPECT_FLOAT_EQ(toast->visibility(), 0.0f);
    EXPECT_EQ(Visible(), S{"UI_Main"}) << "the toast layer is no screen of the stack";
}

}  // namespace

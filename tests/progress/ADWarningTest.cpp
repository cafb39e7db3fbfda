// The notice before a rewarded ad: its text by placement, and its two buttons.
#include <gtest/gtest.h>

#include <memory>

#include "engine/platform/AdNetwork.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ScriptedAdNetwork.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIRenderPass.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_ADWarning.h"
#include "progress/UI_Attend.h"
#include "progress/UI_Currency.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "core/TimeUtils.h"
#include "services/ADManager.h"
#include "services/AdNetworkBridge.h"

namespace {

// Drives the rewarded-ad path from request to payout against a scripted ad network. A request made
// through ADManager or a screen's button raises the notice, its view button leads to the
// full-screen ad, and closing that ad delivers the answer or the reward. The tests step frames
// between these stages before reading the outcome. The network has to be installed before Init_Ads
// runs, and the raw pointer kept beside it lets tests close the ad and count load calls. A derived
// fixture repeats the path with the death-scene state set.
class ADWarningTest : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        UIController::RegisterScreens();  // the real notice, not the fixture's bare panel
        auto net = std::make_unique<ScriptedAdNetwork>();
        // Taken before the move, because the unique_ptr is empty afterwards. The fixture only
        // observes the network and does not own it.
        network = net.get();
        AdNetwork::Set(std::move(net));
        // Instance() hands out a shared object that outlives one test, so a fresh value keeps an
        // earlier test's ad state out of this one.
        AdNetworkBridge::Instance() = AdNetworkBridge{};
        Reachability::Force(true);
    }
    void TearDown() override {
        Reachability::Force(std::nullopt);
        AdNetwork::Set(nullptr);
        UIControllerFixture::TearDown();
    }
    // Boots to the lobby with the ads started and opens the calendar.
    UI_Attend* OpenCalendar() {
        Boot();
        ADManager::Instance()->Init_Ads();
        KpUtil::SendGameEvent_NEW(GameEventType::View_Popup_UI_Attend, PrefabName::UI_Attend);
        StepFrames(1);
        GameObject* o = ui->GetObject(PrefabName::UI_Attend);
        // Null when the screen object is absent, so callers assert on the result before using it.
        return o ? o->GetComponent<UI_Attend>() : nullptr;
    }
    // The notice's view button, then the ad watched to its end.
    void WatchTheAd() {
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller
        // carries on with its own checks.
        ASSERT_NE(Notice(), nullptr);
        Notice()->viewButton->Click();
        StepFrames(2);
        ASSERT_TRUE(network->FullScreenAdShown());
        network->CloseFullScreenAd();
        StepFrames(2);
    }
    // A non-null result means the object exists, not that it is on screen; pair it with Shows()
    // where visibility matters.
    UI_ADWarning* Notice() {
        GameObject* o = ui->GetObject(PrefabName::UI_ADWarning);
        return o ? o->GetComponent<UI_ADWarning>() : nullptr;
    }
    ScriptedAdNetwork* network = nullptr;
};

TEST_F(ADWarningTest, CancelAnswersFalseWithTheCloseSoundAndLoadsNoAd) {
    Boot();
    auto* watcher = Watch({GameEventType::PlaySound});
    ADManager::Instance()->Init_Ads();
    // Starts empty, so a callback that was not called can be told apart from one that answered
    // false.
    std::optional<bool> answer;
    ADManager::Instance()->ViewVideo(ADType::GameOver, [&answer](bool ok) { answer = ok; });
    StepFrames(1);
    ASSERT_TRUE(Shows("UI_ADWarning"));
    UI_ADWarning* notice = Notice();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->contentLabel->text, TableManager::Instance()->GetCaption("lobby_0013"));
    notice->closeButton->Click();
    StepFrames(1);
    EXPECT_EQ(answer, std::optional<bool>(false));
    EXPECT_FALSE(Shows("UI_ADWarning"));
    EXPECT_EQ(Stack(), std::vector<std::string>{"UI_Main"});
    bool closeSound = false;
    // The sound name starts after the payload's first byte. Other sounds may be recorded too, so
    // one match among them is enough.
    for (const auto& s : watcher->seen) closeSound |= std::string(s.payload.begin() + 1, s.payload.end()) == "SFX_2";
    EXPECT_TRUE(closeSound);
    // No load request was made, so declining costs the network nothing.
    EXPECT_EQ(network->Count("rewarded.load"), 0);
}

TEST_F(ADWarningTest, WatchClosesTheNoticeAndAClosedAdAnswersTrue) {
    Boot();
    ADManager::Instance()->Init_Ads();
    std::optional<bool> answer;
    ADManager::Instance()->ViewVideo(ADType::InGame, [&answer](bool ok) { answer = ok; });
    StepFrames(1);
    Notice()->viewButton->Click();
    StepFrames(2);
    EXPECT_FALSE(Shows("UI_ADWarning"));
    ASSERT_TRUE(network->FullScreenAdShown());
    network->CloseFullScreenAd();
    StepFrames(2);
    EXPECT_EQ(answer, std::optional<bool>(true));
}

}  // namespace

namespace {
TEST_F(ADWarningTest, TheCalendarsRewardIsShownAfterTheAd) {
    // Set before the calendar opens; with a single row, today's reward must be the 50 coins.
    TableManager::Instance()->data_table->attend_list = {{1, Attend_Node::RewardType::COIN, 50}};
    UI_Attend* attend = OpenCalendar();
    ASSERT_NE(attend, nullptr);
    attend->attendButton->Click();
    StepFrames(1);
    WatchTheAd();
    EXPECT_TRUE(DataManager::GetData().attendInfo.todayAttend);
    EXPECT_TRUE(attend->RewardContentObject->activeInHierarchy());
    // The exact list also proves that the notice has gone.
    EXPECT_EQ(Visible(), (std::vector<std::string>{"UI_Main", "UI_Attend"}));
    // Drawn over the calendar, not hidden behind it.
    const GameObject* window = attend->AchorCenterTr;
    const GameObject* chest = attend->RewardContentObject->FindChild("Chest");
    ASSERT_NE(chest, nullptr);
    // The index -1 means not drawn. Once windowAt is known to be at least 0, chestAt being greater
    // also proves that the chest was drawn.
    int windowAt = -1, chestAt = -1, i = 0;
    for (const UIDrawEntry& e : UIRenderPass::BuildDrawList()) {
        const GameObject* o = &e.renderable->gameObject();
        if (o == window) windowAt = i;
        if (o == chest) chestAt = i;
        ++i;
    }
    ASSERT_GE(windowAt, 0);
    EXPECT_GT(chestAt, windowAt);
}
}  // namespace

namespace {
// The calendar against a device clock a day ahead of the game clock (a server's time arrived):
// one collection, not one a frame.
TEST_F(ADWarningTest, TheCalendarPaysOnceWhenTheDeviceClockDisagreesWithTheGameClock) {
    TableManager::Instance()->data_table->attend_list = {{1, Attend_Node::RewardType::COIN, 50},
                                                         {2, Attend_Node::RewardType::COIN, 60}};
    TimeUtils::dateTime = GameNow().AddDays(-1);  // the server's time, a day behind the device
    TimeUtils::stopWatch = Time::realtimeSinceStartup();
    TimeUtils::firstCall = true;
    UI_Attend* attend = OpenCalendar();
    ASSERT_NE(attend, nullptr);
    UserData& user = DataManager::GetData();
    const int coins = user.commonInfo.coin;
    // Each round tries the whole path again, with guards because a later round may find no button,
    // notice or ad. A day reopened by the clock mismatch would be collected in round two or three.
    for (int round = 0; round < 3; ++round) {
        if (attend->attendButton->gameObject().activeInHierarchy()) attend->attendButton->Click();
        StepFrames(1);
        if (UI_ADWarning* notice = Notice(); notice && Shows("UI_ADWarning")) notice->viewButton->Click();
        StepFrames(2);
        if (network->FullScreenAdShown()) network->CloseFullScreenAd();
        StepFrames(3);
    }
    // A second collection would add the second row's 60, giving coins + 110 and an index of 2.
    EXPECT_EQ(user.commonInfo.coin, coins + 50);
    EXPECT_EQ(user.attendInfo.currentAttendIndex, 1);
    EXPECT_FALSE(user.attendInfo.IsCanAttend());
    EXPECT_EQ(network->Count("rewarded.load"), 1);
}
}  // namespace

namespace {
// Over the results (the death scene) the screen manager leaves the back key to the screens.
class OverTheResultsTest : public ADWarningTest {
protected:
    void SetUp() override {
        ADWarningTest::SetUp();
        Boot();
        ADManager::Instance()->Init_Ads();
        // Set after Boot, which ends in the lobby, so that the results state is the one the test
        // sees.
        UIController::currentState = GameState::GameOver;
        UIController::isCurrentDeathScene = true;
    }
    void TearDown() override {
        // A static flag survives the fixture, so it is cleared here or it would change the back
        // key for later tests.
        UIController::isCurrentDeathScene = false;
        ADWarningTest::TearDown();
    }
};

TEST_F(OverTheResultsTest, TheBackKeyClosesTheFreeCoinAndRankingScreens) {
    auto* closes = Watch({GameEventType::Close_UI});
    for (PrefabName screen : {PrefabName::UI_Currency, PrefabName::UI_Ranking}) {
        View(screen);
        StepFrames(2);
        ASSERT_TRUE(Shows(std::string(PrefabNameToString(screen))));
        // Forgets the events from opening the screen and from the previous round, so the count
        // below belongs to this key press alone.
        closes->seen.clear();
        BackKey();
        StepFrames(2);
        ASSERT_EQ(closes->seen.size(), 1u) << PrefabNameToString(screen);
    }
    // Brings up the results, so that closing the next screen has something to return to.
    KpUtil::SendGameEvent(GameEventType::DeathScene_Start, nullptr);
    View(PrefabName::UI_Currency);
    StepFrames(1);
    BackKey();
    StepFrames(1);
    EXPECT_FALSE(Shows("UI_Currency"));
    EXPECT_TRUE(Shows("UI_GameOver")) << "back to the results";
}

TEST_F(OverTheResultsTest, TheFreeCoinScreenClosedDuringItsRewardHasPaidOnce) {
    View(PrefabName::UI_Currency);
    StepFrames(1);
    auto* screen = ui->GetObject(PrefabName::UI_Currency)->GetComponent<UI_Currency>();
    ASSERT_NE(screen, nullptr);
    UserData& user = DataManager::GetData();
    const int coins = user.commonInfo.coin;
    screen->CurrenctySlots[0].button->Click();
    StepFrames(1);
    WatchTheAd();
    ASSERT_TRUE(screen->rewardWindow->activeInHierarchy()) << "the reward is being shown";
    // Pressed while the reward window is still up, so the payment cannot depend on that window
    // finishing.
    BackKey();
    StepFrames(2);
    ASSERT_FALSE(Shows("UI_Currency"));
    EXPECT_EQ(user.commonInfo.coin, coins + 50);
    // Parsed back from the saved text rather than read from memory, which shows that the payment
    // was written out.
    auto stored = DataManager::ReadUserDataText(PlayerPrefs::GetString("UserData"), "", nullptr);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->commonInfo.coin, coins + 50) << "stored as it was paid";
    View(PrefabName::UI_Currency);
    // Leaves plenty of frames for a left-over reward to be paid a second time after reopening.
    StepFrames(200);
    EXPECT_EQ(user.commonInfo.coin, coins + 50) << "and not again";
}
}  // namespace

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
#include "services/ADManager.h"
#include "services/AdNetworkBridge.h"

namespace {

// Runs the real notice against a scripted ad network, so a test decides when an ad closes and can
// count the calls made to the network.
class ADWarningTest : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        UIController::RegisterScreens();  // the real notice, not the fixture's bare panel
        auto net = std::make_unique<ScriptedAdNetwork>();
        // The raw pointer is taken before ownership moves to AdNetwork. It is for use during the
        // test and must not be touched once TearDown has replaced the network.
        network = net.get();
        AdNetwork::Set(std::move(net));
        // The bridge is a single shared object, so it is reset to keep state from an earlier test
        // out of this one.
        AdNetworkBridge::Instance() = AdNetworkBridge{};
        Reachability::Force(true);
    }
    void TearDown() override {
        Reachability::Force(std::nullopt);
        AdNetwork::Set(nullptr);
        UIControllerFixture::TearDown();
    }
    // Gives null when the notice has not been created or lacks its component.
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
    // Empty until the callback runs, so an answer of false can be told from no answer at all.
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
    // The payload has one byte in front of the sound's name, which is skipped before comparing.
    // The |= keeps a match found earlier when other sounds follow.
    for (const auto& s : watcher->seen) closeSound |= std::string(s.payload.begin() + 1, s.payload.end()) == "SFX_2";
    EXPECT_TRUE(closeSound);
    // The ad is not requested while the notice is open, so cancelling costs no load.
    EXPECT_EQ(network->Count("rewarded.load"), 0);
}

TEST_F(ADWarningTest, WatchClosesTheNoticeAndAClosedAdAnswersTrue) {
    Boot();
    ADManager::Instance()->Init_Ads();
    std::optional<bool> answer;
    ADManager::Instance()->ViewVideo(ADType::InGame, [&answer](bool ok) { answer = ok; });
    StepFrames(1);
    Notice()->viewButton->Click();
    // Two frames let the notice close and the ad come up. The ad has to be showing before the test
    // can close it.
    StepFrames(2);
    EXPECT_FALSE(Shows("UI_ADWarning"));
    ASSERT_TRUE(network->FullScreenAdShown());
    network->CloseFullScreenAd();
    StepFrames(2);
    // The answer arrives after the ad is closed, not when the watch button is pressed.
    EXPECT_EQ(answer, std::optional<bool>(true));
}

}  // namespace

namespace {
TEST_F(ADWarningTest, TheCalendarsRewardIsShownAfterTheAd) {
    // Replaces the calendar with a single day worth 50 coins, before Boot brings up the screens.
    TableManager::Instance()->data_table->attend_list = {{1, Attend_Node::RewardType::COIN, 50}};
    Boot();
    ADManager::Instance()->Init_Ads();
    KpUtil::SendGameEvent_NEW(GameEventType::View_Popup_UI_Attend, PrefabName::UI_Attend);
    StepFrames(1);
    auto* attend = ui->GetObject(PrefabName::UI_Attend)->GetComponent<UI_Attend>();
    ASSERT_NE(attend, nullptr);
    // Collecting does not pay yet: it opens the notice, and the day is marked only after the ad
    // has been watched and closed.
    attend->attendButton->Click();
    StepFrames(1);
    Notice()->viewButton->Click();
    StepFrames(2);
    ASSERT_TRUE(network->FullScreenAdShown());
    network->CloseFullScreenAd();
    StepFrames(2);
    EXPECT_TRUE(DataManager::GetData().attendInfo.todayAttend);
    EXPECT_TRUE(attend->RewardContentObject->activeInHierarchy());
    EXPECT_EQ(Visible(), (std::vector<std::string>{"UI_Main", "UI_Attend"}));
    // Drawn over the calendar, not hidden behind it.
    const GameObject* window = attend->AchorCenterTr;
    const GameObject* chest = attend->RewardContentObject->FindChild("Chest");
    ASSERT_NE(chest, nullptr);
    // Both positions start at -1, so a window that was not drawn fails the first check, and a
    // chest that was not drawn cannot pass the second.
    int windowAt = -1, chestAt = -1, i = 0;
    // The list runs from back to front, so a higher position means drawn later and therefore on
    // top.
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

// The revive offer, the death scene's choice and the results screen, built from their templates.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/Engine.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Reachability.h"
#include "engine/platform/ScriptedAdNetwork.h"
#include "engine/platform/ShareSheet.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITemplate.h"
#include "gameplay/GameplayScreens.h"
#include "gameplay/InGameUI_DeathScene.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/UI_GameOver.h"
#include "progress/ProgressFixture.h"
#include "progress/SharedImage.h"
#include "progress/UIController.h"
#include "progress/UI_AlertMessage.h"
#include "services/ADManager.h"
#include "services/AdNetworkBridge.h"
#include "support/ScopedEnv.h"

namespace {

// Base for the tests of what follows a death. It registers the screen templates before any test
// builds one by name, puts a scripted ad network in place of a real one, forces the network to
// look reachable and watches the events the screens send.
class RunEndTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        RegisterGameplayScreens();
        UIController::RegisterScreens();
        auto net = std::make_unique<ScriptedAdNetwork>();
        // The raw pointer is taken before ownership moves to AdNetwork. Tests use it to script
        // ads, and it stays usable until TearDown replaces the network.
        network = net.get();
        AdNetwork::Set(std::move(net));
        // The bridge is a single shared object, so it is overwritten with a fresh one before
        // Init_Ads starts on the new network.
        AdNetworkBridge::Instance() = AdNetworkBridge{};
        Reachability::Force(true);
        ADManager::Instance()->Init_Ads();
        watcher = Watch({GameEventType::Choose_Revive, GameEventType::ShowAlertMessage, GameEventType::PlaySound,
                         GameEventType::DeathScene_End, GameEventType::GameOver_MainAnimation_Start,
                         GameEventType::OnClickButton_GameStart, GameEventType::Score_Character});
        // Both are statics that outlive a test. Without the reset, the rhythm of the ad chest
        // would depend on which tests ran before.
        UI_GameOver::isFirstOpen = true;
        UI_GameOver::viewCount = 0;
    }
    void TearDown() override {
        // An empty optional lifts the forced answer instead of forcing the opposite one.
        Reachability::Force(std::nullopt);
        AdNetwork::Set(nullptr);
        UI_AlertMessage::lastMessage.clear();
        ProgressFixture::TearDown();
    }
    template <typename T>
    T* Build(const char* name) {
        // Template errors are collected and fail the test without stopping it, and errors.front()
        // is evaluated only when the list has an entry. The result is null when no object was made
        // or it lacks the component, so callers check it before use.
        std::vector<std::string> errors;
        GameObject* o = UITemplates::InstantiateChecked(name, nullptr, errors);
        EXPECT_TRUE(errors.empty()) << errors.front();
        return o ? o->GetComponent<T>() : nullptr;
    }
    std::vector<bool> Choices() const {
        // One entry for each revive choice, in the order sent: true when the first payload byte is
        // not zero, false for a give-up. An empty payload counts as false.
        std::vector<bool> out;
        for (const auto& s : watcher->seen)
            if (s.type == GameEventType::Choose_Revive) out.push_back(!s.payload.empty() && s.payload[0] != 0);
        return out;
    }
    // A missing label gives a text that no expectation uses, so the comparison fails instead of
    // the test crashing.
    static std::string Text(UILabel* l) { return l ? l->text : "<none>"; }

    ScriptedAdNetwork* network = nullptr;
    EventWatcher* watcher = nullptr;
};

TEST_F(RunEndTest, TheOfferCountsDownShowsGiveUpFromEightAndLapsesAtZero) {
    auto* offer = Build<InGameUI_ViewAds>("InGameUI_ViewAds");
    ASSERT_NE(offer, nullptr);
    // The first frame lets the offer show its starting number; after that each 60 frames are one
    // second.
    StepFrames(1);
    EXPECT_EQ(Text(offer->countLabel), "10");
    EXPECT_FALSE(offer->endGameObj->activeSelf());
    StepFrames(60);
    EXPECT_EQ(Text(offer->countLabel), "9");
    EXPECT_FALSE(offer->endGameObj->activeSelf());
    StepFrames(60);
    EXPECT_EQ(Text(offer->countLabel), "8");
    EXPECT_TRUE(offer->endGameObj->activeSelf());
    // 541 frames have now passed, about 9.02 s, and the offer is still open.
    StepFrames(60 * 7);
    EXPECT_TRUE(Choices().empty());
    // 603 frames are about 10.05 s, just past the end of the countdown. Lapsing sends the same
    // choice as giving up, and sends it once.
    StepFrames(62);
    EXPECT_EQ(Choices(), std::vector<bool>{false});
}

TEST_F(RunEndTest, PayingNeedsThePriceAndLeavesTheRest) {
    auto& info = DataManager::GetData().commonInfo;
    // One coin below the price of 100.
    info.coin = 99;
    auto* offer = Build<InGameUI_ViewAds>("InGameUI_ViewAds");
    ASSERT_NE(offer, nullptr);
    EXPECT_FALSE(offer->CoinButton->isEnabled());
    EXPECT_EQ(offer->priceLabel->effectColor, InGameUI_ViewAds::BtnEffColorDisable);
    // The handler is called directly, past the disabled button, so the refusal has to come from
    // its own check of the coins.
    offer->OnClickButton_Coin();
    EXPECT_EQ(info.coin, 99);
    EXPECT_TRUE(Choices().empty());
    EXPECT_EQ(UI_AlertMessage::lastMessage.empty(), true) << "no toast layer here; the event carries it";
    EXPECT_EQ(watcher->Count(GameEventType::ShowAlertMessage), 1u);

    info.coin = 100;
    // The offer is hidden and shown so that it can take in the new balance; the test does not
    // expect the button to follow the coins while the offer stays open.
    offer->gameObject().SetActive(false);
    offer->gameObject().SetActive(true);
    EXPECT_TRUE(offer->CoinButton->isEnabled());
    offer->OnClickButton_Coin();
    EXPECT_EQ(info.coin, 0);
    EXPECT_EQ(Choices(), std::vector<bool>{true});
}

TEST_F(RunEndTest, AnAdHoldsTheCountdownAndAFailedOneLetsItGoOn) {
    auto* offer = Build<InGameUI_ViewAds>("InGameUI_ViewAds");
    ASSERT_NE(offer, nullptr);
    StepFrames(61);
    EXPECT_EQ(Text(offer->countLabel), "9");
    network->rewardedFailsToShow = true;
    offer->OnClickButton_Ads();
    ADManager::Instance()->RealViewVideo();  // the notice popup's "watch"
    StepFrames(2);
    // After the failed ad the offer is no longer waiting for a video, and the count still stands
    // at 9 when the second attempt starts.
    EXPECT_FALSE(offer->ViewVideoStart);
    EXPECT_EQ(watcher->Count(GameEventType::ShowAlertMessage), 1u);  // "warning_0007"

    network->rewardedFailsToShow = false;
    offer->OnClickButton_Ads();
    ADManager::Instance()->RealViewVideo();
    // Without the hold, four seconds would have taken the number from 9 down to 5.
    StepFrames(60 * 4);
    EXPECT_EQ(Text(offer->countLabel), "9") << "held at the number shown while the ad runs";
    network->CloseFullScreenAd();
    StepFrames(2);
    // The choice to revive arrives after the ad has closed. ViewRewardCnt is 1 after two attempts,
    // so the failed one was not counted.
    EXPECT_EQ(Choices(), std::vector<bool>{true});
    EXPECT_EQ(DataManager::GetData().commonInfo.ViewRewardCnt, 1);
}

TEST_F(RunEndTest, TheDeathAnimationFollowsTheStageWeights) {
    // A fixed seed makes the 4000 draws the same on every run.
    Random::InitState(3);
    // Each row holds a stage, an animation name and a weight. Stage 2 has weights 3 and 1, so
    // dead_fall should come up in 3 / (3 + 1) = 0.75 of the draws.
    const std::vector<GameOver_Node> rows = {{2, "dead_fall", 3}, {2, "dead_fire", 1}, {3, "dead_sign", 0},
                                             {4, "dead_space", 5}};
    std::map<std::string, int> seen;
    for (int i = 0; i < 4000; ++i) ++seen[InGameUI_DeathScene::ChooseAnimation(rows, 2)];
    EXPECT_NEAR(seen["dead_fall"] / 4000.0, 0.75, 0.03);
    EXPECT_EQ(InGameUI_DeathScene::ChooseAnimation(rows, 4), "dead_space");
    // The weight here is 0, so a draw over the total weight alone would have nothing to pick from.
    EXPECT_EQ(InGameUI_DeathScene::ChooseAnimation(rows, 3), "dead_sign") << "a single row plays whatever its weight";
    EXPECT_EQ(InGameUI_DeathScene::ChooseAnimation(rows, 9), "");
}

TEST_F(RunEndTest, WithoutAnAnimationForTheStageTheResultsStartAtOnce) {
    // Only stage 1 has an animation. Stage 6 finds no row, so the event that starts the results is
    // sent while the scene is being built.
    TableManager::Instance()->data_table->gameover_list = {{1, "dead_fall", 1}};
    DataManager::GetData().commonInfo.lastStage = 6;
    ASSERT_NE(Build<InGameUI_DeathScene>("InGameUI_DeathScene"), nullptr);
    EXPECT_EQ(watcher->Count(GameEventType::GameOver_MainAnimation_Start), 1u);

    DataManager::GetData().commonInfo.lastStage = 1;
    auto* scene = Build<InGameUI_DeathScene>("InGameUI_DeathScene");
    EXPECT_EQ(scene->playing, "dead_fall");
    // The count runs over both scenes: it is still 1 because the second scene is playing its
    // animation and has not reported yet.
    EXPECT_EQ(watcher->Count(GameEventType::GameOver_MainAnimation_Start), 1u);
    StepFrames(60 * 3);
    EXPECT_EQ(watcher->Count(GameEventType::GameOver_MainAnimation_Start), 2u) << "the animation's end starts the results";
}

// Adds whole results showings to the fixture. A test calls Run() to write the record, Show() to
// open the screen, CountUp() to play it to its end, and Hide() before the next showing.
class ResultsTest : public RunEndTest {
protected:
    // A run's end as the record holds it, with the boost used.
    void Run(int score, int coins, int boost) {
        auto& info = DataManager::GetData().commonInfo;
        info.InitStageInfo();
        info.lastScore = score;
        info.lastCoin = coins;
        // The run's coins are already in the wallet before the results open, so the screen may add
        // only a bonus on top.
        info.coin += coins;
        info.usedBoostItemIndex = boost;
        // An equal score is not a new record and leaves the flag as it was.
        if (score > info.highScore) {
            info.highScore = score;
            info.isNewHighScore = true;
        }
        // Marks the next showing as the first for this run. A Show() without a Run() before it is
        // a reopening and must bank nothing.
        UI_GameOver::isFirstOpen = true;
    }
    UI_GameOver* Show() {
        // The screen is built once and later only switched on again, so its own fields survive
        // from one showing to the next, as they would need to for the reopening checks to mean
        // anything.
        if (!results) results = Build<UI_GameOver>("UI_GameOver");
        else results->gameObject().SetActive(true);
        return results;
    }
    void Hide() { results->gameObject().SetActive(false); }
    // The death animation ends and the gate answers; then the count-up runs to its end.
    void CountUp() {
        KpUtil::SendGameEvent(GameEventType::GameOver_MainAnimation_Start, nullptr);
        StepFrames(60 * 3);
    }
    void SetUp() override {
        RunEndTest::SetUp();
        auto* t = TableManager::Instance();
        t->data_table->boost_list = {{3, "boost_0003", "boost_0003", BoostType::TROPHY},
                                     {4, "boost_0004", "boost_0004", BoostType::WALLET}};
        // The tests meet the first value of each row, as a percentage: 20 for the trophy's score
        // and 50 for the wallet's coins.
        t->ItemUpgradeValue[3] = {20, 25, 30, 35, 40, 45, 50};
        t->ItemUpgradeValue[4] = {50, 55, 60, 65, 70, 75, 80};
        GameManager::version = VersionCheck{};
        GameManager::version->Ad_Frequency = "[[1000000,0]]";  // no interstitial holds these results
    }
    void TearDown() override {
        // The version is static too; left in place, its ad setting would reach tests outside this
        // class.
        GameManager::version.reset();
        RunEndTest::TearDown();
    }
    UI_GameOver* results = nullptr;
};

TEST_F(ResultsTest, TrophyAndWalletBonusesAreBankedOnce) {
    auto& info = DataManager::GetData().commonInfo;
    Run(1234, 0, 3);
    Show();
    // 20 percent of 1234 is 246.8, which is cut to 246, and 1234 + 246 = 1480. The bonus is banked
    // as soon as the screen opens, before the count-up runs.
    EXPECT_EQ(info.lastScore, 1480);
    EXPECT_EQ(results->rewardScoreValue, 1480);
    EXPECT_EQ(info.totalScore, 1480);
    CountUp();
    EXPECT_EQ(Text(results->rScoreLabel), "1,480");
    Hide();
    Show();  // shown again (after the free-coin screen): nothing banked twice
    EXPECT_EQ(info.lastScore, 1480);
    EXPECT_EQ(info.totalScore, 1480);
    Hide();

    // Taken before Run(), which itself adds the 15 coins, so the sums below name both parts.
    const int before = info.coin;
    Run(10, 15, 4);
    Show();
    // 50 percent of 15 is 7.5, and the fraction is dropped.
    EXPECT_EQ(info.coin, before + 15 + 7);
    CountUp();
    EXPECT_EQ(Text(results->rCoinLabel), "15 + 7");
    Hide();
    Show();
    EXPECT_EQ(info.coin, before + 15 + 7);
    EXPECT_EQ(Text(results->rCoinLabel), "15 + 7");
    // Two runs were shown four times, so a reopening does not count as another game.
    EXPECT_EQ(info.InGamePlayCount, 2);
}

TEST_F(ResultsTest, AScoreCharacterIsUnlockedOnceAndMarkedNew) {
    auto& chars = DataManager::GetData().characterInfo;
    Run(1000, 0, 0);  // character 4 unlocks at 1000 (and 9 in the fixture's duplicate row)
    Show();
    EXPECT_TRUE(chars.HasCharacter(4));
    const size_t owned = chars.ownedCharacterList.size();
    // The number of marks is only compared with itself after the reopening, because the duplicate
    // row may add to it.
    const size_t marks = watcher->Count(GameEventType::Score_Character);
    EXPECT_GE(marks, 1u);
    EXPECT_EQ(chars.newAddCharacter.count(4), 1u);
    Hide();
    Show();
    EXPECT_EQ(chars.ownedCharacterList.size(), owned);
    EXPECT_EQ(watcher->Count(GameEventType::Score_Character), marks);
}

TEST_F(ResultsTest, EveryFourthResultsOffersTheChestForAnAdAndATapSkipsTheCountUp) {
    std::vector<bool> adChests;
    for (int i = 1; i <= 8; ++i) {
        Run(500, 1, 0);
        Show();
        // Read right after Show(), so the choice between ad chest and coin chest is made on
        // opening.
        adChests.push_back(results->isAdView);
        KpUtil::SendGameEvent(GameEventType::GameOver_MainAnimation_Start, nullptr);
        StepFrames(90);  // the appear animation and the wait before counting
        if (i == 1) {
            // Press and release go in on separate frames, so the screen sees the button held and
            // then let go.
            Input::PushPress({360, 200});
            StepFrames(1);
            Input::PushRelease({360, 200});
            StepFrames(1);
            EXPECT_EQ(Text(results->rScoreLabel), "500") << "a tap shows the final score at once";
        }
        StepFrames(60 * 2);
        EXPECT_TRUE(UI_GameOver::isEnableClose);
        Hide();
    }
    // Counted from a viewCount of 0, the 4th and the 8th showing offer the ad.
    EXPECT_EQ(adChests, (std::vector<bool>{false, false, false, true, false, false, false, true}));
}

TEST_F(ResultsTest, TheCoinChestNeedsItsPriceAndOpensOncePerShowing) {
    // With a single row the draw has one possible result, which the last line checks as one more
    // of item 3.
    TableManager::Instance()->data_table->gacha_list = {{1, Gacha_Node::RewardType::BOOST, 3, 1, 1}};
    auto& info = DataManager::GetData().commonInfo;
    Run(10, 0, 0);
    info.coin = 99;
    Show();
    CountUp();
    const size_t alertsBefore = watcher->Count(GameEventType::ShowAlertMessage);  // the leaderboard's sign-in toast
    results->OnClickButton_Gacha();
    EXPECT_EQ(info.coin, 99);
    EXPECT_EQ(watcher->Count(GameEventType::ShowAlertMessage), alertsBefore + 1);
    info.coin = 100;
    results->OnClickButton_Gacha();
    EXPECT_EQ(info.coin, 0);
    EXPECT_FALSE(UI_GameOver::isEnableClose) << "the results cannot close while the chest opens";
    // The coins are filled up again so that a lack of them cannot be the reason for the refusal.
    info.coin = 100;
    results->OnClickButton_Gacha();
    EXPECT_EQ(info.coin, 100) << "at most once per showing";
    // Two seconds let the chest finish opening; the screen may then close, and its button stays
    // hidden.
    StepFrames(120);
    EXPECT_TRUE(UI_GameOver::isEnableClose);
    EXPECT_FALSE(results->gachaButtonObj->activeSelf());
    EXPECT_EQ(info.GetItemCount(3), 1);
}

TEST_F(ResultsTest, PlayAgainWaitsForTheCountUp) {
    Run(10, 0, 0);
    Show();
    results->OnClickButton_Play();
    EXPECT_EQ(watcher->Count(GameEventType::OnClickButton_GameStart), 0u);
    CountUp();
    // The early press was dropped and not kept for later: after two presses each event has been
    // sent once.
    results->OnClickButton_Play();
    EXPECT_EQ(watcher->Count(GameEventType::DeathScene_End), 1u);
    EXPECT_EQ(watcher->Count(GameEventType::OnClickButton_GameStart), 1u);
}

TEST_F(ResultsTest, TheShareButtonSharesAScreenshotOnceTheResultsMayClose) {
    // The cache directory is moved into the test's own folder for as long as this object lives.
    ScopedEnv cache("XDG_CACHE_HOME", (tempDir() / "cache").string());
    std::vector<ShareRequest> sent;
    ShareSheet::SetHandler([&sent](const ShareRequest& r) {
        sent.push_back(r);
        return true;
    });
    auto backend = CreateSdlRenderBackend("results", 90, 160, true);
    ASSERT_TRUE(backend);
    // A screenshot needs a renderer to read from, so a small one is installed before the screen is
    // built.
    Engine::Get().SetRenderer(std::move(backend));
    Run(321, 0, 0);
    Show();
    results->OnClickButton_Share();  // the appear animation has not even started
    StepFrames(3);
    EXPECT_TRUE(sent.empty());
    CountUp();
    results->OnClickButton_Share();
    // The picture is not handed over within the click itself, so frames have to pass before the
    // request is checked.
    StepFrames(2);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].imagePath, SharedImage::Path());
    // Searching backwards from position 0 can match only at the very start, so a result of 0 means
    // the text begins with the caption key.
    EXPECT_EQ(sent[0].text.rfind("share_0001 ", 0), 0u) << "the results' caption (no caption table here): " << sent[0].text;
    // The handler holds a reference to the local list and has to be gone before that list is.
    ShareSheet::SetHandler(nullptr);
}

}  // namespace

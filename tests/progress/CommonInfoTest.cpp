// Operations of UserData::CommonInfo on the live record, and the events they send.
#include <gtest/gtest.h>

#include "ProgressFixture.h"

namespace {

class CommonInfoTest : public ProgressFixture {
protected:
    void SetUp() override {
        ProgressFixture::SetUp();
        data = &DataManager::GetData();
        // Points into the live record of a new player, who starts with 100 coins; the balances
        // expected below build on that.
        common = &data->commonInfo;
    }
    UserData* data = nullptr;
    UserData::CommonInfo* common = nullptr;
};

// The event carries the resulting balance and not the change: 100 + 50 = 150, then -50, then -43.
TEST_F(CommonInfoTest, CoinsChangeAndAnnounceTheNewBalance) {
    auto* w = Watch({GameEventType::Update_Coin});
    common->UpdateCoin(50);    // 150
    common->UpdateCoin(-200);  // no lower bound here: the caller checks the balance
    common->InGameAddCoin(7);
    EXPECT_EQ(common->coin, -43);
    // Only InGameAddCoin feeds lastCoin; the +50 and -200 through UpdateCoin leave it alone.
    EXPECT_EQ(common->lastCoin, 7);
    EXPECT_EQ(IntPayloads(*w, GameEventType::Update_Coin), (std::vector<int32_t>{150, -50, -43}));
}

// InGameAddScore multiplies by lastStage, InGameResultAddScore does not: 3 * 4 = 12, then 12 + 3 =
// 15, then 15 + 2 * 4 = 23.
TEST_F(CommonInfoTest, ScoresCountTheStageAndSetTheHighScore) {
    auto* w = Watch({GameEventType::Update_InGame_Score});
    // Chosen to lie between 15 and 23, so the high-score flag can only turn on at the third
    // addition.
    common->highScore = 20;
    common->lastStage = 4;
    common->InGameAddScore(3);  // 12
    EXPECT_EQ(common->lastScore, 12);
    EXPECT_FALSE(common->isNewHighScore);
    common->InGameResultAddScore(3);  // 15, no stage factor
    common->InGameAddScore(2);        // 23 beats 20
    EXPECT_EQ(common->highScore, 23);
    EXPECT_TRUE(common->isNewHighScore);
    common->InGameResultAddScore(0);  // equal is no new high score, but still announced
    EXPECT_EQ(IntPayloads(*w, GameEventType::Update_InGame_Score), (std::vector<int32_t>{12, 15, 23, 23}));
}

TEST_F(CommonInfoTest, RunStartResetsTheRunAndReadsTheFeverConstants) {
    // The run fields get non-default values first; on a fresh record the checks below could pass
    // without any reset.
    common->isNewHighScore = common->enableRevive = true;
    common->lastCoin = 5;
    common->lastStage = 3;
    common->lastScore = 99;
    common->comboValue = common->comboScore = 2.0f;
    common->InitStageInfo();
    EXPECT_FALSE(common->isNewHighScore || common->enableRevive);
    EXPECT_EQ(common->lastCoin, 0);
    // The stage restarts at 1 and not 0, because it is a factor in InGameAddScore and a 0 would
    // make every such score vanish.
    EXPECT_EQ(common->lastStage, 1);
    EXPECT_EQ(common->lastScore, 0);
    EXPECT_EQ(common->comboValue, 0.0f);
    EXPECT_EQ(common->comboScore, 0.0f);
    EXPECT_FLOAT_EQ(common->plusFeverNum, 6.0f);            // table "combo_rule" 3 × 2
    // Negative because it is a drain: 1.2 / 60 takes away 0.02 each time it is applied.
    EXPECT_FLOAT_EQ(common->minusFeverNum, 1.2f / -60.0f);  // table "combo_time"
    EXPECT_FLOAT_EQ(common->feverTime, 5.0f);               // defaults where the table is silent
    EXPECT_FLOAT_EQ(common->feverAddPercent, 0.5f);
}

// STAGE and REVIVE both end at 2 for different reasons: the stage is overwritten (3, then 2),
// while the revives add up (1 + 1).
TEST_F(CommonInfoTest, StageReviveAndBoostAreCountedForAchievements) {
    auto& counters = data->achievementInfo.achievementData;
    common->InGameChangeState(3);
    common->InGameChangeState(2);  // the stage of this run, not the best
    common->CharacterRevive();
    common->CharacterRevive();
    // EnableItem refuses a boost that is not held, so one is added first.
    common->UpdateItem(5, 1);
    EXPECT_TRUE(common->EnableItem(5));
    EXPECT_EQ(common->lastStage, 2);
    EXPECT_TRUE(common->enableRevive);
    EXPECT_EQ(counters[UserActionType::STAGE].value1, 2);
    EXPECT_EQ(counters[UserActionType::REVIVE].value1, 2);
    EXPECT_EQ(counters[UserActionType::BOOST].value1, 1);
}

// A boost goes through three steps: UpdateItem adds to the stock, EnableItem chooses one that is
// held, and UsedItemIndex takes one away, remembers it as used and clears the choice.
TEST_F(CommonInfoTest, BoostItemsAreHeldChosenAndSpent) {
    auto* w = Watch({GameEventType::Update_Item});
    EXPECT_FALSE(common->EnableItem(3));  // none held
    EXPECT_EQ(common->GetCurrentBoostItem(), 0);
    common->UpdateItem(3, 1);
    common->UpdateItem(3, 1);
    common->UpdateItem(6, 1);
    EXPECT_EQ(w->Count(GameEventType::Update_Item), 3u);
    EXPECT_EQ(common->GetItemCount(3), 2);

    ASSERT_TRUE(common->EnableItem(6));
    common->UsedItemIndex();  // the last one: the entry goes
    EXPECT_EQ(common->GetUsedBoostItem(), 6);
    EXPECT_EQ(common->GetCurrentBoostItem(), 0);
    EXPECT_FALSE(common->HasItem(6));
    EXPECT_EQ(common->GetItemCount(6), 0);
    // The count went from 1 to 0 and the key is erased, so a boost without items is absent from
    // the map and not stored as 0.
    EXPECT_FALSE(common->boostItems.contains(6));

    ASSERT_TRUE(common->EnableItem(3));
    common->UsedItemIndex();
    // With two held, spending leaves 2 - 1 = 1 and the entry stays.
    EXPECT_EQ(common->GetItemCount(3), 1);
    EXPECT_EQ(common->GetUsedBoostItem(), 3);

    common->UsedItemIndex();  // nothing chosen
    // The remembered 3 of the previous run is cleared too, so a run without a choice does not
    // inherit the last boost.
    EXPECT_EQ(common->GetUsedBoostItem(), 0);

    // Chosen, then gone from the record before the run starts.
    ASSERT_TRUE(common->EnableItem(3));
    // Goes round UpdateItem on purpose, leaving the choice pointing at an entry that no longer
    // exists. Spending must then report no boost and drop the choice.
    common->boostItems.clear();
    common->UsedItemIndex();
    EXPECT_EQ(common->GetUsedBoostItem(), 0);
    EXPECT_EQ(common->GetCurrentBoostItem(), 0);

    // The comma runs UpdateItem before EnableItem and hands only the latter's result to the
    // assertion. The extra parentheses keep the macro from taking the comma as an argument
    // separator.
    ASSERT_TRUE((common->UpdateItem(2, 1), common->EnableItem(2)));
    common->DisableItem();
    EXPECT_EQ(common->GetCurrentBoostItem(), 0);
}

TEST_F(CommonInfoTest, BoostLevelsChangeOnlyWherePresent) {
    common->boostItemLevels = {{2, 3}};
    // The second argument is added to the level, not assigned: 3 + 2 = 5.
    common->UpdateItemLevel(2, 2);
    common->UpdateItemLevel(9, 1);  // absent stays absent
    EXPECT_EQ(common->GetItemLevel(2), 5);
    EXPECT_EQ(common->GetItemLevel(9), 0);
    // Boosts 1 to 7 are filled in at level 1. The 9 does not appear, which confirms that neither
    // the update nor the read above created it.
    common->InitUpdateItemLevel();  // fills the gaps, keeps what is there
    EXPECT_EQ(common->boostItemLevels,
              (std::map<int32_t, int32_t>{{1, 1}, {2, 5}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}}));
}

TEST_F(CommonInfoTest, SmallCountersAndFlags) {
    auto* w = Watch({GameEventType::Complete_Tutorial});
    // One below the limit, so the first call reaches 10 and the second has to be held there.
    common->ViewRewardCnt = 9;
    common->UpdateViewReward(1);
    common->UpdateViewReward(1);  // stops at 10
    EXPECT_EQ(common->GetViewRewardCnt(), 10);

    common->InGameCountReturn();
    common->InGameCountReturn();
    EXPECT_EQ(common->InGamePlayCount, 2);

    common->isViewIntro = true;
    common->CloseIntro();
    EXPECT_FALSE(common->GetViewIntro());

    ASSERT_TRUE(common->GetEnableTutorial());
    common->CompleteTutorial();
    EXPECT_FALSE(common->GetEnableTutorial());
    EXPECT_EQ(w->Count(GameEventType::Complete_Tutorial), 1u);
}

}  // namespace

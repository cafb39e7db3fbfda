// The chest draw, its grant and show, and the lobby's reward box.
#include <gtest/gtest.h>

#include <map>

#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UIButton.h"
#include "progress/GachaReward.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_Main.h"

namespace {

// Checks the chest draw in three stages. The first tests call Tickets and Draw on tables built
// here, with no screen involved. The next calls Open, which draws from the table held by
// TableManager, and compares the live user data with the record read back from PlayerPrefs. The
// lobby tests then reach the same draw by clicking the reward box. Live data and tables are shared
// singletons, so a test puts in its own gacha_list before it opens a chest, and a lobby test calls
// Boot before it looks for the lobby.
std::vector<Gacha_Node> Table(std::vector<Gacha_Node> rows) { return rows; }
// The values fill Gacha_Node by position, so the parameters must keep the order of its fields.
Gacha_Node Row(int idx, Gacha_Node::RewardType type, int id, int count, int weight) {
    return Gacha_Node{idx, type, id, count, weight};
}
using RT = Gacha_Node::RewardType;

class GachaRewardTest : public ProgressFixture {};

TEST_F(GachaRewardTest, WeightsDecideTheOddsAndOwnedCharactersAreDrawnAgain) {
    // A fixed seed keeps the frequencies counted below the same from run to run.
    Random::InitState(7);
    UserData::CharacterInfo owned;
    owned.ownedCharacterList = {8};
    const auto table = Table({Row(1, RT::COIN, 0, 50, 3), Row(2, RT::BOOST, 4, 1, 1), Row(3, RT::CHAR, 8, 1, 4),
                              Row(4, RT::COIN, 0, 10, 0), Row(5, RT::CHAR, 9, 1, 0)});
    // Each idx appears as often as its weight: 3 + 1 + 4 gives eight tickets, and the two rows of
    // weight 0 add none.
    EXPECT_EQ(GachaReward::Tickets(table), (std::vector<int>{1, 1, 1, 2, 3, 3, 3, 3}));
    std::map<int, int> seen;
    constexpr int kDraws = 4000;
    // The result is used without a check because the coin and boost rows always leave something to
    // draw; with every ticket owned, row would be null.
    for (int i = 0; i < kDraws; ++i) ++seen[GachaReward::Draw(table, owned)->row->idx];
    EXPECT_EQ(seen.count(3), 0u) << "an owned character is never given twice";
    EXPECT_EQ(seen.count(4) + seen.count(5), 0u) << "weight 0 is never drawn";
    // Without the four tickets of row 3, row 1 holds 3 of the remaining 4, so 0.75. Over 4000
    // draws the standard deviation is about 0.007, well inside the 0.03 allowed.
    EXPECT_NEAR(seen[1] / double(kDraws), 0.75, 0.03) << "the others' chances grow in proportion (3 : 1)";

    // With nothing owned, row 3 is back in play with 4 of 8 tickets, so 0.5.
    owned.ownedCharacterList.clear();
    seen.clear();
    for (int i = 0; i < kDraws; ++i) ++seen[GachaReward::Draw(table, owned)->row->idx];
    EXPECT_NEAR(seen[3] / double(kDraws), 0.5, 0.03);
}

TEST_F(GachaRewardTest, EveryTicketAnOwnedCharacterGivesCoinsInsteadOfDrawingForever) {
    UserData::CharacterInfo owned;
    owned.ownedCharacterList = {8, 9};
    const auto drawn = GachaReward::Draw(Table({Row(1, RT::CHAR, 8, 1, 5), Row(2, RT::CHAR, 9, 1, 2)}), owned);
    ASSERT_TRUE(drawn);
    // The fallback comes from no table row, so callers must read type and count and not follow
    // row.
    EXPECT_EQ(drawn->row, nullptr);
    EXPECT_EQ(drawn->type, RT::COIN);
    EXPECT_EQ(drawn->count, GachaReward::kAllOwnedCoins);
    // An empty ticket list gives no result at all, unlike the all-owned case above, which still
    // pays coins.
    EXPECT_FALSE(GachaReward::Draw(Table({Row(1, RT::COIN, 0, 5, 0)}), owned)) << "no ticket at all";
}

// What the stored record holds right now, as a restart would read it.
UserData Stored() {
    auto read = DataManager::ReadUserDataText(PlayerPrefs::GetString("UserData"), "", nullptr);
    // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that returns a
    // value. A failed read is reported and default data is returned.
    EXPECT_TRUE(read.has_value());
    return read.value_or(UserData{});
}

TEST_F(GachaRewardTest, EveryRewardIsGrantedAndStoredAsTheChestOpens) {
    auto* tables = TableManager::Instance();
    // A single row with weight makes the outcome certain, so no seed is needed.
    tables->data_table->gacha_list = {Row(1, RT::COIN, 0, 300, 1)};
    UserData& user = DataManager::GetData();
    const int before = user.commonInfo.coin;

    GameObject* root = GameObject::Create("chest");
    auto* anim = root->AddComponent<UIAnimation>();
    AnimationClip open;
    open.name = "gacha_open";
    open.length = 1.0f;
    anim->AddClip(open);
    root->AddComponent<AnimationEnd>();
    GachaReward::Display display;
    display.gachaAnim = anim;
    bool ended = false;
    // Changed in memory without a save, so it reaches the record through the save that Open makes,
    // together with the coins.
    user.commonInfo.ViewRewardCnt = 0;  // a price, taken just before
    GachaReward::Open(display, [&ended](const GachaReward::Drawn&) { ended = true; });
    EXPECT_EQ(user.commonInfo.coin, before + 300) << "the animation only shows the coins";
    EXPECT_EQ(Stored().commonInfo.coin, before + 300) << "a quit mid-opening keeps them";
    EXPECT_EQ(Stored().commonInfo.ViewRewardCnt, 0) << "stored with its price";
    EXPECT_FALSE(ended);
    // 70 frames at 60 per second are about 1.17 s, just past the one-second clip.
    StepFrames(70);
    EXPECT_TRUE(ended);
    EXPECT_EQ(user.commonInfo.coin, before + 300) << "and not again when it ends";

    tables->data_table->gacha_list = {Row(1, RT::BOOST, 5, 2, 1)};
    // No callback is passed and no frame is stepped before the checks, so the grant cannot depend
    // on the animation.
    GachaReward::Open(display, nullptr);
    EXPECT_EQ(user.commonInfo.GetItemCount(5), 2) << "granted before the animation";
    EXPECT_EQ(Stored().commonInfo.GetItemCount(5), 2);

    tables->data_table->gacha_list = {Row(1, RT::CHAR, 8, 1, 1)};
    GachaReward::Open(display, nullptr);
    EXPECT_TRUE(Stored().characterInfo.HasCharacter(8));
    EXPECT_TRUE(user.characterInfo.HasCharacter(8));
    EXPECT_EQ(user.characterInfo.currentCharacter, 8) << "a character from a chest is selected";
}

class LobbyTest : public UIControllerFixture {
protected:
    // Gives null when the lobby is not there, so each test asserts the pointer before using it.
    UI_Main* Lobby() {
        GameObject* o = ui->GetObject(PrefabName::UI_Main);
        return o ? o->GetComponent<UI_Main>() : nullptr;
    }
};

TEST_F(LobbyTest, TheRewardBoxOpensAtTenAndNotAtNine) {
    TableManager::Instance()->data_table->gacha_list = {Row(1, RT::COIN, 0, 50, 1)};
    Boot();
    UI_Main* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    auto& info = DataManager::GetData().commonInfo;
    // The counter is static and keeps its value between tests, so the test compares with this
    // starting value.
    const int opened = UI_Main::rewardBoxOpened;

    info.ViewRewardCnt = 9;
    // The count was written straight into the data, so the icons and the box need a Refresh to
    // follow it.
    lobby->Refresh();
    int shown = 0;
    for (UIAnimation* icon : lobby->rewardCntIcon) shown += icon->gameObject().activeSelf();
    EXPECT_EQ(shown, 9);
    EXPECT_TRUE(lobby->rewardBoxAnim->IsPlaying("add_reward_notmove_idle"));
    lobby->rewardBoxButton->Click();
    EXPECT_EQ(info.ViewRewardCnt, 9);
    EXPECT_EQ(UI_Main::rewardBoxOpened, opened);

    info.UpdateViewReward(1);
    lobby->Refresh();
    EXPECT_TRUE(lobby->rewardBoxAnim->IsPlaying("add_reward_idle"));
    // Read before the click, because the coins are granted as the box opens.
    const int coins = info.coin;
    lobby->rewardBoxButton->Click();
    EXPECT_EQ(info.ViewRewardCnt, 0);
    EXPECT_EQ(UI_Main::rewardBoxOpened, opened + 1);
    EXPECT_FALSE(lobby->canClose) << "the menu waits for the chest";
    lobby->menuButton[UI_Main::Shop]->Click();
    EXPECT_EQ(Stack(), std::vector<std::string>{"UI_Main"}) << "a menu button does nothing while the chest opens";
    StepFrames(120);
    EXPECT_TRUE(lobby->canClose);
    EXPECT_EQ(info.coin, coins + 50);
}

TEST_F(LobbyTest, TheBackKeyDuringTheOpeningLeavesTheLobbyWorkingAndPaysOnce) {
    TableManager::Instance()->data_table->gacha_list = {Row(1, RT::COIN, 0, 50, 1)};
    Boot();
    UI_Main* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    auto& info = DataManager::GetData().commonInfo;
    info.ViewRewardCnt = UI_Main::kRewardBoxSize;
    lobby->Refresh();
    // The balance is compared at the end, so a second payment after the lobby returns would show
    // as 100 more instead of 50.
    const int coins = info.coin;
    lobby->rewardBoxButton->Click();
    StepFrames(10);  // a moment into the opening
    BackKey();       // the quit prompt hides the lobby
    StepFrames(2);
    EXPECT_EQ(Stack(), (std::vector<std::string>{"UI_Main", "UI_GameQuit"}));
    BackKey();  // and the lobby again
    StepFrames(200);
    EXPECT_EQ(Visible(), std::vector<std::string>{"UI_Main"});
    EXPECT_TRUE(lobby->canClose) << "Start and the menu answer again";
    EXPECT_EQ(info.coin, coins + 50);
    EXPECT_EQ(Stored().commonInfo.coin, coins + 50);
    // Checks the menu itself as well as the flag: the click must really bring up the shop.
    lobby->menuButton[UI_Main::Shop]->Click();
    StepFrames(2);
    EXPECT_TRUE(Shows("UI_Shop"));
}

TEST_F(LobbyTest, CentringASlotChoosesItsBoostOrClearsTheChoice) {
    Boot();
    UI_Main* lobby = Lobby();
    ASSERT_NE(lobby, nullptr);
    auto& info = DataManager::GetData().commonInfo;
    info.UpdateItem(3, 2);
    lobby->Refresh();
    // Slots count from 0 and items from 1, so slot 2 holds item 3, which was just given a count of
    // 2.
    lobby->mCenter->CenterOn(lobby->itemSlotObj[2], true);
    EXPECT_EQ(info.enableBoostItemIndex, 3);
    lobby->mCenter->CenterOn(lobby->itemSlotObj[1], true);
    EXPECT_EQ(info.enableBoostItemIndex, 0) << "a slot without items clears the choice";
}

}  // namespace

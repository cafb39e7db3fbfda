// The meta-game reaching real runs: every boost's upgrade level changes its run by the value of
// the upgrade curves, and each finished run counts the current quest exactly once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "app/GameSession.h"
#include "core/KpEnum.h"
#include "core/KpUtil.h"
#include "engine/Report.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/FootholdController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/Item_Character.h"
#include "gameplay/PlayerController.h"
#include "gameplay/UI_GameOver.h"
#include "tables/TableManager.h"

namespace {

bool Shown(const Component* c) { return c && c->gameObject().activeInHierarchy(); }

template <typename T>
T* Find() {
    return World::Get().FindObjectOfType<T>(true);
}

// The results have banked the run and wait for a press.
bool ResultsSettled() {
    const UI_GameOver* r = Find<UI_GameOver>();
    return Shown(r) && !r->countUpRunning && UI_GameOver::isEnableClose && !UI_GameOver::isMainAnimationPlaying;
}

// What the record says of a run when it reaches GameOver.
struct RunEnd {
    int score = 0, coins = 0, stage = 0, character = 0, balance = 0;
    int boost = 0;
    bool revived = false;
};

RunEnd ReadRunEnd() {
    const UserData& d = DataManager::GetData();
    return {d.commonInfo.lastScore,  d.commonInfo.lastCoin,         d.commonInfo.lastStage, d.characterInfo.currentCharacter,
            d.commonInfo.coin,       d.commonInfo.usedBoostItemIndex, d.commonInfo.enableRevive};
}

class MetaRunTest : public GameSession {
protected:
    // Climbs for `climbFrames` of play, then lets the camera leave the character behind; the loop
    // bot answers the revive offer with `revive`. Returns the record at GameOver.
    RunEnd PlayOneRun(int climbFrames, LoopBot::Revive revive) {
        loop.emplace(revive, 0, 7u);
        hands = Hands::Climb;
        EXPECT_TRUE(StepUntil([] { return State() == GameState::InPlay_Idle; }, 600)) << "the run never began";
        int played = 0;
        StepUntil([&] { return ++played >= climbFrames || State() == GameState::GameOver; }, climbFrames + 1);
        hands = Hands::None;
        // The results bank their bonuses as GameOver begins: the run as it ended is the frame before.
        // After a revive the camera waits for a press: the bot climbs on for two seconds.
        RunEnd end = ReadRunEnd();
        int climbAfterRevive = -1;
        EXPECT_TRUE(StepUntil(
            [&] {
                if (State() == GameState::GameOver) return true;
                end = ReadRunEnd();
                if (end.revived && climbAfterRevive < 0) climbAfterRevive = 120;
                if (climbAfterRevive > 0) --climbAfterRevive;
                hands = climbAfterRevive > 0 ? Hands::Climb : Hands::None;
                return false;
            },
            60 * 60))
            << "the run never ended";
        return end;
    }
};

// ---- boost levels -------------------------------------------------------------------------------

struct BoostCase {
    const char* name;
    int boost;     // boost item index = boost type
    int level;
    int expected;  // the upgrade curve's value at the level
};

class BoostLevelTest : public MetaRunTest, public ::testing::WithParamInterface<BoostCase> {};

TEST_P(BoostLevelTest, TheLevelsValueReachesTheRun) {
    const BoostCase c = GetParam();
    // Time-up plates and fever points sit high in the shipped column; here the second band has
    // them on every main foothold (time-up plates on every foothold: the bot would take a plain
    // one beside them) so that the first seconds of climbing meet them.
    if (c.boost == 6 || c.boost == 7)
        PatchDataTable([&](nlohmann::json& data) {
            for (const char* list : {"foothold_list", "foothold_list_2nd", "foothold_list_3rd"})
                for (auto& row : data[list])
                    if (row["gidx"] == 2) {
                        if (c.boost == 6) row["fh_property"] = "plate_timeup";
                        else if (std::string(list) == "foothold_list") row["respawn_item_type"] = "FEVERPOINT";
                    }
        });
    BootToLobby();
    ASSERT_EQ(TableManager::Instance()->GetItemUpgradeValue(c.boost, c.level), c.expected) << "the shipped curve";
    TakeBoost(c.boost, c.level);
    auto* watcher = GameObject::Create("watcher")->AddComponent<EventWatcher>(std::vector<GameEventType>{
        GameEventType::Resurrection_Character, GameEventType::OnGroundedCharacter, GameEventType::Enable_JetPack});
    UserData::CommonInfo& info = DataManager::GetData().commonInfo;

    switch (c.boost) {
        case 1: {  // jetpack: carried over `value` footholds, each scored
            hands = Hands::Climb;
            ASSERT_TRUE(StepUntil([&] { return watcher->Count(GameEventType::Enable_JetPack) > 0; }, 600));
            const size_t landingsBefore = watcher->Count(GameEventType::OnGroundedCharacter);
            ASSERT_TRUE(StepUntil([&] { return watcher->Count(GameEventType::OnGroundedCharacter) > landingsBefore; },
                                  60 * 20));
            int row = 0;
            std::memcpy(&row, watcher->seen.back().payload.data(), sizeof row);
            EXPECT_EQ(row, c.expected) << "the landing row, counted from the start plate (row 0)";
            EXPECT_EQ(Find<FootholdController>()->jetPackCount, c.expected);
            // The flight adds its rows at its start; the landing at its end scores as every landing does.
            EXPECT_EQ(info.lastScore, c.expected + 1);
            break;
        }
        case 2: {  // bonus life: free revives before the offer
            // A few landings give a revive its plate; then the character stands still and the
            // camera leaves it behind. After a revive the camera waits for the next press, so the
            // bot climbs a little again before standing still once more.
            auto offerOrEnd = [] { return Shown(Find<InGameUI_ViewAds>()) || State() == GameState::GameOver; };
            for (int life = 0; life < 4 && !offerOrEnd(); ++life) {
                const size_t landed = watcher->Count(GameEventType::OnGroundedCharacter);
                hands = Hands::Climb;
                ASSERT_TRUE(StepUntil([&] { return watcher->Count(GameEventType::OnGroundedCharacter) >= landed + 3; }, 600));
                hands = Hands::None;
                const size_t revived = watcher->Count(GameEventType::Resurrection_Character);
                ASSERT_TRUE(StepUntil([&] { return offerOrEnd() || watcher->Count(GameEventType::Resurrection_Character) > revived; },
                                      60 * 120));
            }
            EXPECT_TRUE(Shown(Find<InGameUI_ViewAds>())) << "after the free revives comes the offer";
            EXPECT_EQ(static_cast<int>(watcher->Count(GameEventType::Resurrection_Character)), c.expected);
            EXPECT_TRUE(info.enableRevive);
            break;
        }
        case 3:
        case 4: {  // trophy / wallet: percent of the run's score / coins banked at the results
            const RunEnd end = PlayOneRun(60 * 12, LoopBot::Revive::No);
            ASSERT_GT(c.boost == 3 ? end.score : end.coins, 0) << "a run with something to add to";
            ASSERT_TRUE(StepUntil(ResultsSettled, 60 * 30));
            if (c.boost == 3) {
                EXPECT_EQ(info.lastScore - end.score, end.score * c.expected / 100);
                EXPECT_EQ(info.coin, end.balance);
            } else {
                EXPECT_EQ(info.coin - end.balance, end.coins * c.expected / 100);
                EXPECT_EQ(info.lastScore, end.score);
            }
            break;
        }
        case 5: {  // magnet: on from the start for `value` seconds
            hands = Hands::Climb;
            ASSERT_TRUE(StepUntil([] { return PlayerController::Character()->enableMagnetic; }, 600));
            int frames = 0;
            StepUntil([&] { return ++frames, !PlayerController::Character()->enableMagnetic; }, 60 * 30);
            EXPECT_NEAR(frames / 60.0, c.expected, 2.5 / 60.0);
            EXPECT_TRUE(State() == GameState::InPlay_Idle || State() == GameState::InPlay_Jumping)
                << "the magnet ran out in play, not by a death";
            break;
        }
        case 6: {  // time-up: seconds taken off the plate's speed-up
            hands = Hands::Climb;
            ASSERT_TRUE(StepUntil([] { return BackGroundManager::isTimeUpActive; }, 60 * 30));
            const float buftime = FootholdSpecialTrigger{}.buftime;
            EXPECT_FLOAT_EQ(buftime - FootholdSpecialTrigger::time, static_cast<float>(c.expected));
            break;
        }
        case 7: {  // fever: the phase's seconds
            hands = Hands::Climb;
            const FeverCoinController* fever = Find<FeverCoinController>();
            ASSERT_NE(fever, nullptr);
            ASSERT_TRUE(StepUntil([&] { return fever->IsFeverTime(); }, 60 * 60)) << "ten fever points never came";
            // Seen one frame after it began.
            EXPECT_NEAR(fever->GetRemainTime(), c.expected - 1.0 / 60.0, 1e-3);
            EXPECT_EQ(FeverCoinController::ActiveOnDuration, static_cast<float>(c.expected));
            break;
        }
        default: FAIL() << "no such boost";
    }
}

// Level 1 and level 7 of each boost, with the shipped curves' values.
INSTANTIATE_TEST_SUITE_P(
    ShippedCurves, BoostLevelTest,
    ::testing::Values(BoostCase{"JetpackRows", 1, 1, 5}, BoostCase{"JetpackRows", 1, 7, 40},
                      BoostCase{"FreeRevives", 2, 1, 1}, BoostCase{"FreeRevives", 2, 7, 2},
                      BoostCase{"TrophyPercent", 3, 1, 5}, BoostCase{"TrophyPercent", 3, 7, 40},
                      BoostCase{"WalletPercent", 4, 1, 5}, BoostCase{"WalletPercent", 4, 7, 35},
                      BoostCase{"MagnetSeconds", 5, 1, 5}, BoostCase{"MagnetSeconds", 5, 7, 15},
                      BoostCase{"TimeUpSeconds", 6, 1, 1}, BoostCase{"TimeUpSeconds", 6, 7, 7},
                      BoostCase{"FeverSeconds", 7, 1, 10}, BoostCase{"FeverSeconds", 7, 7, 20}),
    [](const ::testing::TestParamInfo<BoostCase>& i) {
        return std::string(i.param.name) + "AtLevel" + std::to_string(i.param.level);
    });

// ---- quests -------------------------------------------------------------------------------------

TEST_F(MetaRunTest, EachFinishedRunCountsTheCurrentQuestOnce) {
    struct Case {
        UserActionType type;
        int boost;                // boost spent in the run (0: none)
        LoopBot::Revive revive;   // the answer to the revive offer
        int (*expected)(const RunEnd&);
    };
    // Every quest starts the run at 7 (a CHAR quest with one other character already played):
    // the one-run kinds restart at Ready, the others add the run to what they had.
    const Case cases[] = {
        {UserActionType::GSCORE, 0, LoopBot::Revive::No, [](const RunEnd& r) { return r.score; }},
        {UserActionType::GCOIN, 0, LoopBot::Revive::No, [](const RunEnd& r) { return r.coins; }},
        {UserActionType::ASCORE, 0, LoopBot::Revive::No, [](const RunEnd& r) { return 7 + r.score; }},
        {UserActionType::ACOIN, 0, LoopBot::Revive::No, [](const RunEnd& r) { return 7 + r.coins; }},
        {UserActionType::STAGE, 0, LoopBot::Revive::No, [](const RunEnd& r) { return r.stage; }},
        {UserActionType::CHAR, 0, LoopBot::Revive::No, [](const RunEnd&) { return 2; }},
        {UserActionType::PLAY, 0, LoopBot::Revive::No, [](const RunEnd&) { return 8; }},
        {UserActionType::BOOST, 5, LoopBot::Revive::No, [](const RunEnd&) { return 8; }},
        {UserActionType::REVIVE, 0, LoopBot::Revive::Ad, [](const RunEnd&) { return 8; }},
    };
    BootToLobby();
    UserData& d = DataManager::GetData();
    auto& quests = d.questInfo;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(kp::EnumName(c.type).value_or("?")));
        size_t at = quests.progressList.size();
        for (size_t i = 0; i < quests.progressList.size() && at == quests.progressList.size(); ++i) {
            const Quest_Node* row = quests.progressList[i].GetQuestTableData();
            if (row && row->quest_type == c.type) at = i;
        }
        ASSERT_LT(at, quests.progressList.size()) << "the shipped quests have one of each kind";
        quests.currentProgressIndex = static_cast<int32_t>(at);
        UserData::QuestProgressInfo& q = *quests.CurrentQuest();
        q.value1 = 7;
        q.valueList = {999};
        if (c.boost) TakeBoost(c.boost, 1);

        const RunEnd end = PlayOneRun(60 * 6, c.revive);
        if (c.type == UserActionType::GCOIN || c.type == UserActionType::ACOIN) {
            EXPECT_GT(end.coins, 0);
        }
        if (c.type == UserActionType::BOOST) {
            EXPECT_EQ(end.boost, c.boost);
        }
        if (c.type == UserActionType::REVIVE) {
            EXPECT_TRUE(end.revived);
        }
        ASSERT_TRUE(StepUntil(ResultsSettled, 60 * 30));
        // Counted at GameOver, and nothing later in the run's end counts it again.
        EXPECT_EQ(q.GetCurrentCount(), c.expected(end));
        EXPECT_EQ(static_cast<int32_t>(at), quests.currentProgressIndex);
        // The results' play-again button starts the next run.
    }
}

// ---- the report's meta object -------------------------------------------------------------------

TEST_F(MetaRunTest, TheReportsMetaObjectTellsTheRecordAfterSeveralRuns) {
    BootToLobby();
    UserData& d = DataManager::GetData();
    d.commonInfo.boostItemLevels[4] = 3;
    RunEnd last;
    for (int run = 0; run < 3; ++run) {
        last = PlayOneRun(60 * 5, LoopBot::Revive::No);
        ASSERT_TRUE(StepUntil(ResultsSettled, 60 * 30));
    }
    const nlohmann::json before = Report::Build()["meta"];
    // The first quest (a stage quest) counted each run; then a claim moves
    // the quests on and a coin purchase adds and selects a character.
    EXPECT_EQ(before["questIndex"], 0);
    EXPECT_EQ(before["questProgress"], last.stage) << "a stage quest holds the last run's stage";
    d.questInfo.CompleteQuest(TableManager::Instance()->GetData()->quest_list);
    d.commonInfo.UpdateCoin(300);
    d.characterInfo.PurchasedCharacter(*TableManager::Instance()->GetCharacterList(0));

    const nlohmann::json meta = Report::Build()["meta"];
    EXPECT_EQ(meta["owned"], nlohmann::json({1, 5, 0}));
    EXPECT_EQ(meta["selected"], 0);
    EXPECT_EQ(meta["boostLevels"],
              nlohmann::json({{"1", 1}, {"2", 1}, {"3", 1}, {"4", 3}, {"5", 1}, {"6", 1}, {"7", 1}}));
    EXPECT_EQ(meta["questIndex"], 1);
    EXPECT_EQ(meta["questProgress"], 0) << "the next quest starts from nothing";
    EXPECT_EQ(meta["questsClaimed"], 1);
    EXPECT_EQ(meta["coin"], d.commonInfo.coin);
    EXPECT_TRUE(meta["boostItems"].is_object());
    EXPECT_EQ(meta.size(), 8u) << meta.dump();
}

}  // namespace

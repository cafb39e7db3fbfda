// Quest progress: counting by type at the run's state changes, claiming, skipping, the all-clear
// state and keeping the list in line with a quest table that changed.
#include <gtest/gtest.h>

#include "ProgressFixture.h"
#include "engine/PlayerPrefs.h"

namespace {

// One quest of each counted kind, then rewards of each kind.
constexpr const char* kQuestTable = R"({
  "character_list": [
    {"idx": 1, "type": "KOVA", "char_type": "FREE"},
    {"idx": 2, "type": "LUMI", "char_type": "FREE", "quest_open": true},
    {"idx": 3, "type": "KOVA", "char_type": "COIN", "char_price": 500},
    {"idx": 4, "type": "LUMI", "char_type": "FREE"}
  ],
  "quest_list": [
    {"idx": 1, "quest_id": "Q_GSCORE", "quest_type": "GSCORE", "quest_count": 500, "reward_type": "COIN", "reward_value": 50},
    {"idx": 2, "quest_id": "Q_ASCORE", "quest_type": "ASCORE", "quest_count": 500, "reward_type": "ITEM", "reward_value": 3},
    {"idx": 3, "quest_id": "Q_GCOIN", "quest_type": "GCOIN", "quest_count": 30, "reward_type": "CHARACTER", "reward_value": 2},
    {"idx": 4, "quest_id": "Q_ACOIN", "quest_type": "ACOIN", "quest_count": 30, "reward_type": "CHARACTER", "reward_value": 3},
    {"idx": 5, "quest_id": "Q_STAGE", "quest_type": "STAGE", "quest_count": 3, "reward_type": "COIN", "reward_value": 1},
    {"idx": 6, "quest_id": "Q_CHAR", "quest_type": "CHAR", "quest_count": 3, "reward_type": "COIN", "reward_value": 1},
    {"idx": 7, "quest_id": "Q_PLAY", "quest_type": "PLAY", "quest_count": 2, "reward_type": "COIN", "reward_value": 1},
    {"idx": 8, "quest_id": "Q_BOOST", "quest_type": "BOOST", "quest_count": 2, "reward_type": "COIN", "reward_value": 1},
    {"idx": 9, "quest_id": "Q_REVIVE", "quest_type": "REVIVE", "quest_count": 2, "reward_type": "COIN", "reward_value": 1},
    {"idx": 10, "quest_id": "Q_SNS", "quest_type": "SNS", "quest_count": 1, "reward_type": "COIN", "reward_value": 1}
  ]
})";

// The defaults describe a run that scores and collects nothing on stage 1 with character 1, no
// boost and no revive. A case names just the field its quest type looks at, and the rest stays
// neutral.
struct RunOf {
    int score = 0;
    int coins = 0;
    int stage = 1;
    int character = 1;
    int boost = 0;
    bool revived = false;
};

// data and quests point into the live record held by DataManager and are fetched again for each
// test, so anything that resets that record would leave them dangling.
class QuestInfoTest : public ProgressFixture {
protected:
    // The order matters: the base loads its own three-quest table, this replaces it with the ten
    // quests above, and the record is first asked for after that. The tests look quests up by id
    // without a refresh, so the record's list has to match kQuestTable from the start.
    void SetUp() override {
        ProgressFixture::SetUp();
        TableManager::Instance()->LoadTables("{}", kQuestTable, "{}");
        data = &DataManager::GetData();
        quests = &data->questInfo;
    }
    const std::vector<Quest_Node>& Rows() const { return TableManager::Instance()->GetData()->quest_list; }
    // Turns an id into a list position. An unknown id leaves the index where it was, which the
    // ASSERT then reports. An ASSERT in a helper ends the helper alone, so the calling test still
    // runs on.
    void MakeCurrent(const std::string& id) {
        for (size_t i = 0; i < quests->progressList.size(); ++i)
            if (quests->progressList[i].quest_id == id)
                quests->currentProgressIndex = static_cast<int32_t>(i);
        ASSERT_EQ(quests->CurrentQuest()->quest_id, id);
    }
    // What the run's controller does at a state change: count by the current quest's type.
    void Check(GameState state) {
        // With an empty list there is no current quest and so no row. GSCORE then stands in as the
        // type, so that CheckQuest is still called and has to cope with having nothing to count.
        const auto* q = quests->CurrentQuest();
        const Quest_Node* row = q ? q->GetQuestTableData() : nullptr;
        quests->CheckQuest(state, row ? row->quest_type : UserActionType::GSCORE);
    }
    // A run as the run's state changes announce it: Ready, then the results at GameOver.
    void Play(const RunOf& r) {
        // Ready goes out while the record still holds the previous run's results; this run's
        // numbers are written after it and before GameOver. Swapping these steps would show the
        // counters the wrong run.
        Check(GameState::Ready);
        auto& c = data->commonInfo;
        c.lastScore = r.score;
        c.lastCoin = r.coins;
        c.lastStage = r.stage;
        c.usedBoostItemIndex = r.boost;
        c.enableRevive = r.revived;
        data->characterInfo.currentCharacter = r.character;
        Check(GameState::InPlay_Idle);  // counts nothing
        Check(GameState::GameOver);
    }
    // Reads the count through the quest, not from value1, because a CHAR quest counts different
    // characters and not a plain sum. It needs a current quest, so it can't be used on an empty
    // list.
    int Count() const { return quests->CurrentQuest()->GetCurrentCount(); }

    UserData* data = nullptr;
    UserData::QuestInfo* quests = nullptr;
};

// Each row plays its runs on a cleared quest and compares the count and whether the goal is met.
// For example, 300 then 400 points leave GSCORE at 400, short of 500, while ASCORE adds them to
// 700 and is met.
TEST_F(QuestInfoTest, EachTypeCountsItsOwnPartOfARun) {
    struct Case {
        const char* id;
        std::vector<RunOf> runs;
        int count;
        bool met;
    };
    // Characters 1, 4, 1 count as 2 because a repeat adds nothing; 1, 4, 2 reach the goal of 3. A
    // boost counts when its index is not 0, so one run of three gives 1. No part of a run feeds
    // SNS, hence 0 even at 900 points.
    const Case cases[] = {
        // one-run kinds restart at every run; the rest accumulate
        {"Q_GSCORE", {{.score = 300}, {.score = 400}}, 400, false},
        {"Q_ASCORE", {{.score = 300}, {.score = 400}}, 700, true},
        {"Q_GCOIN", {{.coins = 20}, {.coins = 25}}, 25, false},
        {"Q_ACOIN", {{.coins = 20}, {.coins = 25}}, 45, true},
        {"Q_STAGE", {{.stage = 4}, {.stage = 2}}, 2, false},  // the last run's stage, not the best
        {"Q_CHAR", {{.character = 1}, {.character = 4}, {.character = 1}}, 2, false},
        {"Q_CHAR", {{.character = 1}, {.character = 4}, {.character = 2}}, 3, true},
        {"Q_PLAY", {{}, {}}, 2, true},
        {"Q_BOOST", {{.boost = 0}, {.boost = 5}, {.boost = 0}}, 1, false},
        {"Q_REVIVE", {{.revived = true}, {}, {.revived = true}}, 2, true},
        {"Q_SNS", {{.score = 900}}, 0, false},
    };
    for (const Case& c : cases) {
        MakeCurrent(c.id);
        // Clears the quest just made current, so it has to follow MakeCurrent. Q_CHAR appears in
        // two rows, and the second must not start with the characters of the first.
        quests->CurrentQuest()->InitValue();
        for (const RunOf& r : c.runs) Play(r);
        EXPECT_EQ(Count(), c.count) << c.id;
        EXPECT_EQ(quests->CurrentQuest()->IsCompleteQuest(), c.met) << c.id;
    }
}

// The goal of Q_PLAY is 2 and four runs are played: the count reaches 4 without being capped, and
// meeting the goal neither claims the quest nor moves to the next one.
TEST_F(QuestInfoTest, OnlyTheCurrentQuestCountsAndCountingGoesOnPastTheGoal) {
    MakeCurrent("Q_PLAY");
    for (int i = 0; i < 4; ++i) Play({});
    EXPECT_EQ(Count(), 4);
    for (const auto& q : quests->progressList)
        if (q.quest_id != "Q_PLAY") {
            EXPECT_EQ(q.value1, 0) << *q.quest_id;
        }
}

TEST_F(QuestInfoTest, ClaimingPaysByRewardTypeSavesAndMovesOn) {
    auto* w = Watch({GameEventType::Quest_RewarComplete, GameEventType::Update_Coin});
    // With the key removed, the text read back further down can come from nothing but the save
    // made by the claim.
    PlayerPrefs::DeleteKey("UserData");
    MakeCurrent("Q_GSCORE");
    // No run is played first: CompleteQuest pays the current quest whatever its counter says.
    quests->CompleteQuest(Rows());
    // The reward of 50 comes on top of the 100 coins a new record starts with.
    EXPECT_EQ(data->commonInfo.coin, 150);
    EXPECT_TRUE(quests->IsClearQuest("Q_GSCORE"));
    // The number is the quest's idx in the table, not its position in the list, which is 0 here.
    EXPECT_TRUE(quests->IsClearQuest(1));
    EXPECT_EQ(quests->CurrentQuest()->quest_id, "Q_ASCORE");
    // The watcher collects coin updates as well, so the events are filtered by type before they
    // are counted.
    EXPECT_EQ(IntPayloads(*w, GameEventType::Quest_RewarComplete).size(), 1u);
    auto stored = UserData::FromJsonText(PlayerPrefs::GetString("UserData"));
    ASSERT_TRUE(stored) << "the claim is saved";
    EXPECT_EQ(stored->commonInfo.coin, 150);
    EXPECT_TRUE(stored->questInfo.progressList[0].isCompleted);

    quests->CompleteQuest(Rows());  // one boost item of index 3
    // For COIN the reward_value is an amount, but for ITEM it is the index of the item, and for
    // CHARACTER the idx of the character.
    EXPECT_EQ(data->commonInfo.GetItemCount(3), 1);

    quests->CompleteQuest(Rows());  // a free quest character: granted and selected
    EXPECT_TRUE(data->characterInfo.HasCharacter(2));
    EXPECT_EQ(data->characterInfo.currentCharacter, 2);

    quests->CompleteQuest(Rows());  // a coin character is not given by a quest, and costs nothing
    EXPECT_FALSE(data->characterInfo.HasCharacter(3));
    EXPECT_EQ(data->commonInfo.coin, 150);
    // A reward that can't be given does not block the list: the quest still counts as claimed and
    // the next one becomes current.
    EXPECT_TRUE(quests->IsClearQuest("Q_ACOIN"));
    EXPECT_EQ(quests->CurrentQuest()->quest_id, "Q_STAGE");
    EXPECT_FALSE(quests->IsClearQuest("Q_NONE"));
}

TEST_F(QuestInfoTest, NextQuestWrapsPastClaimedOnesAndResetsCounters) {
    auto* w = Watch({GameEventType::Quest_SkipComplete});
    for (auto& q : quests->progressList) q.isCompleted = true;
    quests->progressList[1].isCompleted = false;  // Q_ASCORE
    // A leftover count, so that the 0 expected after the skip shows a real reset.
    quests->progressList[1].value1 = 77;
    quests->progressList[6].isCompleted = false;  // Q_PLAY
    quests->currentProgressIndex = 6;

    // From position 6 the search passes 7 to 9 and 0, all claimed, and stops at 1.
    quests->SkipQuest(Rows());
    EXPECT_EQ(quests->currentProgressIndex, 1) << "wraps from the end to the next unclaimed";
    EXPECT_EQ(quests->CurrentQuest()->value1, 0);
    EXPECT_FALSE(quests->IsClearQuest("Q_PLAY")) << "a skipped quest stays unclaimed";

    quests->progressList[6].isCompleted = true;
    quests->CurrentQuest()->value1 = 12;
    // Now the search comes full circle to position 1 itself. The index stays, but the counter goes
    // from 12 to 0 and the skip event is still sent, which makes two events in all.
    quests->SkipQuest(Rows());
    EXPECT_EQ(quests->currentProgressIndex, 1) << "the only unclaimed quest stays current";
    EXPECT_EQ(quests->CurrentQuest()->value1, 0);
    EXPECT_EQ(w->seen.size(), 2u);
}

TEST_F(QuestInfoTest, AllClearStateNeitherMovesNorPaysTwice) {
    for (auto& q : quests->progressList) q.isCompleted = true;
    quests->progressList.back().isCompleted = false;
    quests->currentProgressIndex = static_cast<int32_t>(quests->progressList.size() - 1);
    quests->CompleteQuest(Rows());
    EXPECT_TRUE(quests->IsAllClearQuest());
    // Taken after the last claim, so its one coin is already in the baseline and any further
    // payment would show.
    const int coins = data->commonInfo.coin;
    const int at = quests->currentProgressIndex;

    quests->CompleteQuest(Rows());
    quests->SkipQuest(Rows());
    EXPECT_EQ(data->commonInfo.coin, coins);
    EXPECT_EQ(quests->currentProgressIndex, at);

    // The index keeps its old value of 9 while the list is empty, so CurrentQuest has to check the
    // range and return null.
    quests->progressList.clear();
    EXPECT_TRUE(quests->IsAllClearQuest());
    EXPECT_EQ(quests->CurrentQuest(), nullptr);
    Check(GameState::GameOver);  // nothing to count, nothing breaks
}

TEST_F(QuestInfoTest, RefreshAlignsTheListWithAChangedTable) {
    // An older record: quest 3 was removed from the table since, quest 99 never existed, and the
    // table has grown by quests 4..10.
    quests->progressList.clear();
    // The old entries stand in reverse table order and each carries a count of 5, so both a wrong
    // order and state kept by position would show.
    for (auto [idx, id, done] : std::vector<std::tuple<int, const char*, bool>>{
             {99, "Q_OLD", true}, {2, "Q_ASCORE", true}, {1, "Q_GSCORE", true}})
        quests->progressList.push_back({idx, std::string(id), done, 5, {}});
    quests->RefreshQuestData(Rows());
    // Must be an ASSERT, since the checks below index both lists by the same position.
    ASSERT_EQ(quests->progressList.size(), Rows().size());
    for (size_t i = 0; i < Rows().size(); ++i) {
        EXPECT_EQ(quests->progressList[i].quest_index, Rows()[i].idx);
        EXPECT_EQ(quests->progressList[i].quest_id, Rows()[i].quest_id);
    }
    EXPECT_TRUE(quests->IsClearQuest("Q_GSCORE")) << "entries still in the table keep their state";
    EXPECT_TRUE(quests->IsClearQuest("Q_ASCORE"));
    EXPECT_EQ(quests->progressList[0].value1, 5);
    EXPECT_FALSE(quests->IsClearQuest("Q_GCOIN"));
    // Position 2 held Q_GSCORE with a count of 5 before the refresh. The new entry starts at 0, so
    // state follows the quest and not the position.
    EXPECT_EQ(quests->progressList[2].value1, 0);

    // Same length, but a position now names another row: it takes that row, unclaimed.
    quests->progressList[4].quest_id = "Q_RENAMED";
    quests->progressList[4].isCompleted = true;
    quests->progressList[4].value1 = 2;
    // Position 4 still has the right quest_index; the differing quest_id alone is enough to make
    // it take the table's row again.
    quests->RefreshQuestData(Rows());
    EXPECT_EQ(quests->progressList[4].quest_id, "Q_STAGE");
    EXPECT_FALSE(quests->progressList[4].isCompleted);
    EXPECT_EQ(quests->progressList[4].value1, 2) << "counters stay";
}

}  // namespace

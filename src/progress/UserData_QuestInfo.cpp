// Operations of UserData::QuestProgressInfo and UserData::QuestInfo.
#include <algorithm>

#include "core/KpUtil.h"
#include "engine/Log.h"
#include "progress/DataManager.h"
#include "progress/UserData.h"
#include "progress/UserDataTables.h"

// Finds the table row by quest_id; null when the tables are not loaded, the entry has no id or no
// row matches. The pointer leads into the table's own list.
const Quest_Node* UserData::QuestProgressInfo::GetQuestTableData() const {
    const TableContext_Data* data = UserDataTables::Data();
    if (!data || !quest_id) return nullptr;
    for (const Quest_Node& row : data->quest_list)
        if (row.quest_id == *quest_id) return &row;
    return nullptr;
}

// CHAR quests count the distinct entries of valueList; the others keep a running number in value1.
int32_t UserData::QuestProgressInfo::GetCurrentCount() const {
    const Quest_Node* row = GetQuestTableData();
    if (row && row->quest_type == UserActionType::CHAR) return static_cast<int32_t>(valueList.size());
    return value1;
}

int32_t UserData::QuestProgressInfo::GetGoal() const {
    const Quest_Node* row = GetQuestTableData();
    return row ? row->quest_count : 0;
}

bool UserData::QuestProgressInfo::IsCompleteQuest() const {
    // The row test matters: GetGoal gives 0 without a row, and 0 >= 0 would pass as complete.
    return GetQuestTableData() != nullptr && GetCurrentCount() >= GetGoal();
}

void UserData::QuestProgressInfo::InitValue() {
    value1 = 0;
    valueList.clear();
}

void UserData::QuestProgressInfo::AddValueList(int32_t v) {
    // Keeps each value once, so 3, 3, 5 counts as 2 in GetCurrentCount.
    if (std::find(valueList.begin(), valueList.end(), v) == valueList.end()) valueList.push_back(v);
}

// Operations of UserData::QuestInfo: quests are worked through one at a time, in table order.

UserData::QuestProgressInfo* UserData::QuestInfo::CurrentQuest() {
    // The pointer goes into progressList, so it is good only until RefreshQuestData adds, removes
    // or sorts entries.
    if (currentProgressIndex < 0 || static_cast<size_t>(currentProgressIndex) >= progressList.size())
        return nullptr;
    return &progressList[static_cast<size_t>(currentProgressIndex)];
}

const UserData::QuestProgressInfo* UserData::QuestInfo::CurrentQuest() const {
    return const_cast<QuestInfo*>(this)->CurrentQuest();
}

// An empty list counts as all clear, which keeps NextQuest from taking a modulo by 0.
bool UserData::QuestInfo::IsAllClearQuest() const {
    return std::all_of(progressList.begin(), progressList.end(),
                       [](const QuestProgressInfo& q) { return q.isCompleted; });
}

bool UserData::QuestInfo::IsClearQuest(int32_t questIndex) const {
    // Searches from the back, so the last entry decides if an index occurs twice; an unknown index
    // gives false.
    for (auto it = progressList.rbegin(); it != progressList.rend(); ++it)
        if (it->quest_index == questIndex) return it->isCompleted;
    return false;
}

bool UserData::QuestInfo::IsClearQuest(const std::string& questId) const {
    for (auto it = progressList.rbegin(); it != progressList.rend(); ++it)
        if (it->quest_id && *it->quest_id == questId) return it->isCompleted;
    return false;
}

// Fits the saved progress to the table: drops entries whose row is gone, adds missing ones, sorts,
// then compares both lists position by position. That last step expects rows in ascending idx
// order.
void UserData::QuestInfo::RefreshQuestData(const std::vector<Quest_Node>& rows) {
    auto hasRow = [&rows](int32_t idx) {
        return std::any_of(rows.begin(), rows.end(), [idx](const Quest_Node& r) { return r.idx == idx; });
    };
    if (progressList.size() != rows.size()) {
        // Walks backwards so that an erase shifts only entries already checked.
        for (size_t i = progressList.size(); i-- > 0;)
            if (!hasRow(progressList[i].quest_index))
                progressList.erase(progressList.begin() + static_cast<ptrdiff_t>(i));
        for (const Quest_Node& row : rows) {
            const bool present =
                std::any_of(progressList.begin(), progressList.end(),
                            [&row](const QuestProgressInfo& q) { return q.quest_index == row.idx; });
            if (present) continue;
            QuestProgressInfo added;
            added.quest_index = row.idx;
            added.quest_id = row.quest_id;
            progressList.push_back(std::move(added));
        }
        std::stable_sort(progressList.begin(), progressList.end(),
                         [](const QuestProgressInfo& a, const QuestProgressInfo& b) {
                             return a.quest_index < b.quest_index;
                         });
    }
    if (progressList.size() != rows.size()) LOG_ERROR("로직에 문제가 있습니다. 확인해주세요!");
    // This pass also runs when the sizes matched from the start. With entries 1, 2, 4 and rows 1,
    // 2, 3 nothing is added or dropped above, and the third entry is rewritten to 3 and marked
    // unclaimed.
    for (size_t i = 0; i < progressList.size() && i < rows.size(); ++i) {
        QuestProgressInfo& q = progressList[i];
        if (q.quest_id == rows[i].quest_id && q.quest_index == rows[i].idx) continue;
        q.quest_id = rows[i].quest_id;
        q.quest_index = rows[i].idx;
        q.isCompleted = false;
    }
}

// Moves to the next unclaimed quest, wrapping at the end. With 5 quests, current 3 and quests 4
// and 0 claimed, it tries 4, 0, 1 and stops at 1.
void UserData::QuestInfo::NextQuest(const std::vector<Quest_Node>&) {
    if (IsAllClearQuest()) return;
    const auto n = static_cast<int32_t>(progressList.size());
    // An index out of range starts from n - 1, so the first candidate is 0.
    int32_t i = currentProgressIndex < 0 || currentProgressIndex >= n ? n - 1 : currentProgressIndex;
    // The n steps end at the starting quest itself, which is chosen again when it is the only one
    // unclaimed.
    for (int32_t step = 0; step < n; ++step) {
        i = (i + 1) % n;
        if (!progressList[static_cast<size_t>(i)].isCompleted) break;
    }
    currentProgressIndex = i;
    progressList[static_cast<size_t>(i)].InitValue();
}

// Pays the current quest's reward and moves on. The goal is not tested here, so the caller must
// ask IsCompleteQuest first.
void UserData::QuestInfo::CompleteQuest(const std::vector<Quest_Node>& rows) {
    QuestProgressInfo* q = CurrentQuest();
    // A claimed quest stays current once all are claimed; claiming it again would pay twice.
    if (!q || q->isCompleted) {
        LOG_WARN("quest claim ignored: no unclaimed current quest (position {})", currentProgressIndex);
        return;
    }
    // Set before NextQuest, which could otherwise pick this quest again.
    q->isCompleted = true;
    UserData& data = DataManager::GetData();
    // Looked up before RefreshQuestData can rewrite the entry; without a row the quest is claimed
    // with no reward.
    if (const Quest_Node* row = q->GetQuestTableData()) {
        switch (row->reward_type) {
            case Quest_Node::RewardType::COIN:
                data.commonInfo.UpdateCoin(row->reward_value);
                break;
            case Quest_Node::RewardType::ITEM:
                data.commonInfo.UpdateItem(row->reward_value, 1);
                break;
            case Quest_Node::RewardType::CHARACTER: {
                const TableContext_Data* tables = UserDataTables::Data();
                const Character_Node* character = nullptr;
                for (size_t i = 0; tables && i < tables->character_list.size() && !character; ++i)
                    if (tables->character_list[i].idx == row->reward_value)
                        character = &tables->character_list[i];
                if (character && character->char_type == CharacterPurchaseType::FREE)
                    data.characterInfo.PurchasedCharacter(*character);
                break;
            }
        }
    }
    // Do not use q from here on: the refresh can erase, add or sort entries and leave it dangling.
    RefreshQuestData(rows);
    NextQuest(rows);
    // Saved once the next quest is current: a claim stored without it would leave a claimed quest
    // current after a restart.
    DataManager::SetUserData();
    KpUtil::SendGameEvent(GameEventType::Quest_RewarComplete, nullptr);
}

// The skipped quest stays unclaimed, so NextQuest can come round to it again. The event goes out
// even when all quests are claimed and nothing moved.
void UserData::QuestInfo::SkipQuest(const std::vector<Quest_Node>& rows) {
    RefreshQuestData(rows);
    NextQuest(rows);
    KpUtil::SendGameEvent(GameEventType::Quest_SkipComplete, nullptr);
}

// Feeds a game's result into the current quest. The type is taken as given, not compared with the
// quest's table row, so the caller must pass the one that quest has.
void UserData::QuestInfo::CheckQuest(GameState state, UserActionType type) {
    QuestProgressInfo* q = CurrentQuest();
    if (!q) return;
    const UserData& data = DataManager::GetData();
    const CommonInfo& common = data.commonInfo;
    if (state == GameState::Ready) {
        // GSCORE and GCOIN start over at Ready, while ASCORE and ACOIN carry on: games of 30 and
        // 50 points give 50 for GSCORE and 80 for ASCORE.
        if (type == UserActionType::GSCORE || type == UserActionType::GCOIN) q->ChangeValue(0);
        return;
    }
    if (state != GameState::GameOver) return;
    switch (type) {
        case UserActionType::GSCORE:
        case UserActionType::ASCORE:
            q->AddValue(common.lastScore);
            break;
        case UserActionType::GCOIN:
        case UserActionType::ACOIN:
            q->AddValue(common.lastCoin);
            break;
        case UserActionType::STAGE:
            q->ChangeValue(common.lastStage);
            break;
        case UserActionType::CHAR:
            q->AddValueList(data.characterInfo.currentCharacter);
            break;
        case UserActionType::PLAY:
            q->AddValue(1);
            break;
        case UserActionType::BOOST:
            if (common.usedBoostItemIndex > 0) q->AddValue(1);
            break;
        case UserActionType::REVIVE:
            if (common.enableRevive) q->AddValue(1);
            break;
        default:
            break;  // SNS: nothing counts it
    }
}

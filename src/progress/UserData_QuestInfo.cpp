// Computed members of UserData::QuestProgressInfo (the quest operations come with the quest screen).
#include "progress/UserData.h"
#include "progress/UserDataTables.h"

const Quest_Node* UserData::QuestProgressInfo::GetQuestTableData() const {
    const TableContext_Data* data = UserDataTables::Data();
    if (!data || !quest_id) return nullptr;
    for (const Quest_Node& row : data->quest_list)
        if (row.quest_id == *quest_id) return &row;
    return nullptr;
}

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
    return GetQuestTableData() != nullptr && GetCurrentCount() >= GetGoal();
}

/*
 * Listens for ChangeState events and passes the new state, with the current quest's type, to the
 * quest record in DataManager.
 */
#include "progress/QuestCounter.h"

#include "core/GameState.h"
#include "progress/DataManager.h"

void QuestCounter::Awake() {
    RegisterGameEvent(GameEventType::ChangeState);
}

void QuestCounter::OnDestroy() {
    UnregisterGameEvent(nullptr);
}

void QuestCounter::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type != GameEventType::ChangeState) return;
    if (auto info = ge.ReadClass<GameStateInfo>()) CheckQuest(info->currentState);
}

void QuestCounter::CheckQuest(GameState state) {
    UserData::QuestInfo& quests = DataManager::GetData().questInfo;
    const UserData::QuestProgressInfo* q = quests.CurrentQuest();
    // Without a current quest or a table row for it, nothing is counted.
    const Quest_Node* row = q ? q->GetQuestTableData() : nullptr;
    if (row) quests.CheckQuest(state, row->quest_type);
}

// Operations of UserData::CommonInfo. None of them saves; DataManager writes at fixed moments.
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "progress/DataManager.h"
#include "progress/UserData.h"
#include "progress/UserDataTables.h"

namespace {
// Achievement counting lives on the live record's own sub-record.
void ReportAction(UserActionType key, int32_t value) {
    // Goes through DataManager rather than the calling object, and may request an unlock at once
    // when the new count meets a goal.
    DataManager::GetData().achievementInfo.UpdateData(UserDataTables::AchievementRows(), key, value);
}
}  // namespace

void UserData::CommonInfo::UpdateCoin(int32_t addCoin) {
    coin += addCoin;
    KpUtil::SendGameEvent_NEW(GameEventType::Update_Coin, coin);
}

void UserData::CommonInfo::InGameAddCoin(int32_t value) {
    coin += value;
    lastCoin += value;
    KpUtil::SendGameEvent_NEW(GameEventType::Update_Coin, coin);
}

void UserData::CommonInfo::CheckHighScore() {
    // Equalling the record is not a new one. highScore follows the run as it grows, while
    // isNewHighScore stays set until InitStageInfo clears it.
    if (lastScore > highScore) {
        highScore = lastScore;
        isNewHighScore = true;
    }
}

void UserData::CommonInfo::InGameAddScore(int32_t value) {
    // The stage at the moment of scoring counts: 10 points on stage 3 add 30, and earlier points
    // are not rescaled.
    lastScore += value * lastStage;
    CheckHighScore();
    KpUtil::SendGameEvent_NEW(GameEventType::Update_InGame_Score, lastScore);
}

void UserData::CommonInfo::InGameResultAddScore(int32_t value) {
    lastScore += value;
    CheckHighScore();
    KpUtil::SendGameEvent_NEW(GameEventType::Update_InGame_Score, lastScore);
}

void UserData::CommonInfo::InGameChangeState(int32_t stage) {
    lastStage = stage;
    ReportAction(UserActionType::STAGE, lastStage);
}

// Resets only per-run members; the balance, highScore and the chosen boost carry over.
void UserData::CommonInfo::InitStageInfo() {
    isNewHighScore = false;
    enableRevive = false;
    lastCoin = 0;
    // Must not be 0, since InGameAddScore multiplies by it and would then add nothing.
    lastStage = 1;
    lastScore = 0;
    comboValue = 0.0f;
    comboScore = 0.0f;
    plusFeverNum = UserDataTables::Constraint(TableConstants::combo_rule) * 2.0f;
    // The negative divisor makes this a decrease: a constant of 30 gives -0.5.
    minusFeverNum = UserDataTables::Constraint(TableConstants::combo_time_fever) / -60.0f;
    feverTime = UserDataTables::Constraint(TableConstants::combo_effect);
    feverAddPercent = UserDataTables::Constraint(TableConstants::combo_rate);
}

void UserData::CommonInfo::CharacterRevive() {
    enableRevive = true;
    ReportAction(UserActionType::REVIVE, 1);
}

void UserData::CommonInfo::UpdateItem(int32_t itemIndex, int32_t count) {
    boostItems[itemIndex] += count;  // a new entry starts from 0, so it holds `count`
    KpUtil::SendGameEvent(GameEventType::Update_Item, nullptr);
}

bool UserData::CommonInfo::EnableItem(int32_t itemIndex) {
    if (!HasItem(itemIndex)) return false;
    // Choosing takes nothing from boostItems; UsedItemIndex does that when the run starts. A later
    // choice replaces this one, and each successful call counts as a BOOST action.
    enableBoostItemIndex = itemIndex;
    ReportAction(UserActionType::BOOST, 1);
    return true;
}

void UserData::CommonInfo::UsedItemIndex() {
    // With no boost chosen, the previous run's used boost must still be cleared, or it would seem
    // active in this run.
    if (enableBoostItemIndex == 0) {
        usedBoostItemIndex = 0;
        return;
    }
    auto it = boostItems.find(enableBoostItemIndex);
    if (it == boostItems.end()) {
        LOG_WARN("아이템 정보가 없습니다. > {}", enableBoostItemIndex);
        enableBoostItemIndex = 0;
        usedBoostItemIndex = 0;
        return;
    }
    // Holding 2 leaves 1; spending the last one removes the entry, so no zero count stays behind.
    if (--it->second <= 0) boostItems.erase(it);
    // Copied before the choice is cleared, so the run knows its boost and the next run starts
    // without one.
    usedBoostItemIndex = enableBoostItemIndex;
    enableBoostItemIndex = 0;
}

bool UserData::CommonInfo::HasItem(int32_t itemIndex) const {
    return GetItemCount(itemIndex) > 0;
}

int32_t UserData::CommonInfo::GetItemCount(int32_t itemIndex) const {
    auto it = boostItems.find(itemIndex);
    return it == boostItems.end() ? 0 : it->second;
}

int32_t UserData::CommonInfo::GetItemLevel(int32_t itemIndex) const {
    auto it = boostItemLevels.find(itemIndex);
    // 0 marks a type without a level, since InitUpdateItemLevel starts them at 1.
    return it == boostItemLevels.end() ? 0 : it->second;
}

void UserData::CommonInfo::UpdateItemLevel(int32_t itemIndex, int32_t addLevel) {
    if (auto it = boostItemLevels.find(itemIndex); it != boostItemLevels.end()) it->second += addLevel;
}

void UserData::CommonInfo::InitUpdateItemLevel() {
    // try_emplace leaves existing levels alone, so running this again never undoes an upgrade.
    for (int32_t type = kFirstBoostType; type <= kLastBoostType; ++type) boostItemLevels.try_emplace(type, 1);
}

void UserData::CommonInfo::UpdateViewReward(int32_t val) {
    // Once the count has reached kMaxViewReward, further calls change nothing.
    if (ViewRewardCnt < kMaxViewReward) ViewRewardCnt += val;
}

void UserData::CommonInfo::CompleteTutorial() {
    // Cleared before the event, so listeners already see the tutorial as finished.
    isTutorial = false;
    KpUtil::SendGameEvent(GameEventType::Complete_Tutorial, nullptr);
}

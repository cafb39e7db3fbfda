// Counting of the achievement kinds and their unlocks through the game service.
#include <algorithm>

#include "engine/Log.h"
#include "progress/DataManager.h"
#include "progress/UserData.h"
#include "services/GameServiceManager.h"

// Returns the stored function by reference, so assigning to the result redirects later unlocks.
// The default looks up the game service at each call.
UserData::AchievementInfo::Reporter& UserData::AchievementInfo::reporter() {
    static Reporter r = [](const std::string& id, std::function<void(bool)> taken) {
        GameServiceManager::Instance()->UnlockAchievement(id, std::move(taken));
    };
    return r;
}

// The kind decides what value means: a result that replaces the last one, an idx to collect, or an
// amount to add.
void UserData::AchievementInfo::UpdateData(const std::vector<Achievement_Node>& rows, UserActionType key,
                                           int32_t value) {
    AchevementData& data = achievementData[key];  // an absent kind starts empty
    switch (key) {
        case UserActionType::GSCORE:
        case UserActionType::GCOIN:
        case UserActionType::STAGE:
            data.value1 = value;  // one run's value, not the best
            break;
        case UserActionType::CHAR:
            if (std::find(data.valueList.begin(), data.valueList.end(), value) == data.valueList.end())
                data.valueList.push_back(value);
            break;
        default:
            // Running total: two reports of 1 leave value1 at 2.
            data.value1 += value;
            break;
    }
    // Checked after counting, so the action that reaches a goal also requests its unlock.
    CheckUnLock(rows, key);
}

void UserData::AchievementInfo::CheckUnLock(const std::vector<Achievement_Node>& rows, UserActionType key) {
    for (const Achievement_Node& row : rows) {
        if (row.ach_type != key || row.android_code.empty()) continue;
        // The flag is set only once the service accepts, so a refused unlock is requested again at
        // the next action of this kind.
        if (IsAlreadySubmit(row.android_code) || !IsComplete(key, row.ach_count)) continue;
        // Copied because the callback may run after the rows are gone.
        const std::string id = row.android_code;
        // The live record may have been replaced by a cloud load before the answer comes.
        reporter()(id, [id](bool taken) {
            if (taken && !DataManager::IsNull()) DataManager::GetData().achievementInfo.SubmitAchievement(id);
        });
    }
}

bool UserData::AchievementInfo::IsComplete(UserActionType key, int32_t goal) const {
    auto it = achievementData.find(key);
    if (it == achievementData.end()) {
        LOG_WARN("no achievement counter for {}", kp::EnumName(key).value_or("?"));
        return false;
    }
    // Distinct values count here: reports of 3, 5 and 3 leave two entries, which meets a goal of 2
    // but not 3.
    if (key == UserActionType::CHAR) return static_cast<int32_t>(it->second.valueList.size()) >= goal;
    return it->second.value1 >= goal;
}

// Asking about an unknown id also adds it as not unlocked, so this lookup can change the record.
bool UserData::AchievementInfo::IsAlreadySubmit(const std::string& id) {
    return achievementCompleteList.try_emplace(id, false).first->second;
}

void UserData::AchievementInfo::SubmitAchievement(const std::string& id) {
    achievementCompleteList[id] = true;
    LOG_INFO("SubmitAchievement > {}", id);
}

int32_t UserData::AchievementInfo::GetPlayingCount() const {
    auto it = achievementData.find(UserActionType::PLAY);
    return it == achievementData.end() ? 0 : it->second.value1;
}

// Counting of UserData::AchievementInfo; reporting unlocks to the game service comes with sign-in.
#include <algorithm>

#include "progress/UserData.h"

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
            data.value1 += value;
            break;
    }
    CheckUnLock(rows, key);
}

void UserData::AchievementInfo::CheckUnLock(const std::vector<Achievement_Node>&, UserActionType) {
    // Unlocks are reported through the game service, which is not part of this build yet; the
    // counters above keep every unmet report due for the next update of its kind.
}

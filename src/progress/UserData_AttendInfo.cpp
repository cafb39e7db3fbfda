/*
 * Runs the attendance calendar on a clock passed in by the caller. CheckDayChange opens a day
 * through Reset, and Collect closes it by setting todayAttend, grants the row at
 * currentAttendIndex and advances the index. Both store the clock in today, the date against which
 * the next change is measured.
 */
#include "core/Culture.h"
#include "engine/Log.h"
#include "progress/UserData.h"

void UserData::AttendInfo::Reset(bool& isViewAttend, const DateTime& now) {
    isViewAttend = false;
    todayAttend = false;
    today = now;
    // After day 14 the index is 14, one past row 13, and the next day change sets it to 7, the row
    // of day 8.
    if (currentAttendIndex > 13) currentAttendIndex = kRepeatFrom;
}

bool UserData::AttendInfo::CheckDayChange(bool& isViewAttend, const DateTime& now) {
    if (now.Date() > today.Date()) {
        Reset(isViewAttend, now);
        return true;
    }
    // A clock wound back by a day leaves the early day had: the real day then gives nothing more.
    // Further back, the calendar would stay shut for days: the stored day is taken as today.
    if (today.Date() > now.Date().AddDays(1)) {
        // With today on the 10th, a clock on the 9th changes nothing, but one on the 8th gets
        // here. todayAttend is kept, so a collected day stays collected until the 9th.
        LOG_INFO("attendance: the last day change ({}) lies days ahead of the clock; taken as today",
                 Culture::FormatDateTime(today));
        today = now;
        if (lastAttend > now) lastAttend = now;
    }
    return false;
}

const Attend_Node* UserData::AttendInfo::CurrentRow(const TableContext_Data& tables) const {
    if (currentAttendIndex < 0 || static_cast<size_t>(currentAttendIndex) >= tables.attend_list.size())
        return nullptr;
    return &tables.attend_list[static_cast<size_t>(currentAttendIndex)];
}

std::optional<UserData::AttendInfo::Granted> UserData::AttendInfo::Collect(UserData& user,
                                                                           const TableContext_Data& tables,
                                                                           const DateTime& now) {
    if (todayAttend) return std::nullopt;
    // Set before anything is granted, so a call made during the grants below returns nullopt.
    todayAttend = true;
    lastAttend = now;
    today = now;
    user.commonInfo.UpdateViewReward(1);

    Granted g;
    const Attend_Node* row = CurrentRow(tables);
    if (!row) {
        // A short table still uses up the day, so a broken table cannot be farmed.
        LOG_WARN("attendance: the table has no row {} (it needs {}); nothing granted", currentAttendIndex,
                 kDays);
    } else {
        g.type = row->reward_type;
        g.value = row->reward_value;
        using RT = Attend_Node::RewardType;
        switch (row->reward_type) {
            case RT::COIN:
                user.commonInfo.UpdateCoin(row->reward_value);
                break;
            case RT::CHAR:
                for (const Character_Node& c : tables.character_list) {
                    if (c.idx != row->reward_value) continue;
                    if (c.char_type == CharacterPurchaseType::ATTEND ||
                        c.char_type == CharacterPurchaseType::FREE) {
                        user.characterInfo.PurchasedCharacter(c);
                        g.characterGiven = true;
                    }
                    break;
                }
                break;
            case RT::TROPHY:
                break;
            // A type not named above is taken as a boost whose idx is reward_value, so a new kind
            // of reward needs its own case.
            default:
                user.commonInfo.UpdateItem(row->reward_value, 2);
                g.itemCount = 2;
                break;
        }
    }
    ++currentAttendIndex;
    return g;
}

int64_t UserData::AttendInfo::SecondsToMidnight(const DateTime& now) {
    // At exactly midnight this gives a full day, 86400, and within the last second it gives 0.
    const DateTime midnight = now.Date().AddDays(1);
    return (midnight.ticks - now.ticks) / DateTime::kTicksPerSecond;
}

/*
 * Reopens attendance for a new day; index 14 becomes 7, 13 stays.
 */
#include "progress/UserData.h"

void UserData::AttendInfo::Reset(bool& isViewAttend, const DateTime& now) {
    isViewAttend = false;
    todayAttend = false;
    today = now;
    if (currentAttendIndex > 13) currentAttendIndex = 7;
}

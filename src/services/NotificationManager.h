#pragma once
// Reminders while the game is in the background: a return reminder some time after leaving, a
// daily one at a fixed hour and the upgrade screen's free chest being ready again, all from the
// notification table. The whole set is scheduled at every focus loss and cancelled at every focus
// gain, so none fires while the game is in front.
#include <optional>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "core/MonoSingleton.h"
#include "tables/TableContext_Data.h"

class NotificationManager : public MonoSingleton<NotificationManager> {
public:
    static constexpr const char* kChannelId = "QHNotification";
    static constexpr const char* kChestTimeKey = "UI_Upgrade_Gacha_AdRemain";
    static constexpr double kChestMinSeconds = 60.0;  // a chest ready sooner is not worth a reminder

    // One reminder to schedule: which row, how far ahead, and what it says.
    struct Planned {
        int32_t idx = 0;
        EnableType type = EnableType::recent;
        int64_t delaySeconds = 0;
        std::string title;
        std::string text;
    };

    void Awake() override;
    void OnApplicationFocus(bool focused) override;

    // Registers the channel and cancels whatever is still pending.
    void Init_LocalPush();
    // The player's switch (stored "Notification_Status", on by default); schedules nothing itself.
    static bool IsPushingNotification();
    static void SetPushingNotification(bool on);
    // Cancels everything, then schedules the table's reminders unless they are switched off.
    void CheckLocalPush();

    // The reminders the rows give at local time `localNow`; `chestReadyInSeconds` is how long the
    // chest still charges (nullopt: its stored time is missing or unreadable, the row is left out).
    static std::vector<Planned> Plan(const std::vector<Push_Node>& rows, const DateTime& localNow,
                                     std::optional<double> chestReadyInSeconds);
    // Seconds until the upgrade chest is ready, from its stored last-ad time; nullopt when unreadable.
    static std::optional<double> ChestReadyIn(const DateTime& localNow);
    // Delay of a daily row for hour `hour` left at `localNow`: the next hour:00:00, tomorrow if passed.
    static int64_t DailyDelay(int hour, const DateTime& localNow);
};

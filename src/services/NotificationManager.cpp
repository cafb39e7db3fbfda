/*
 * Turns the rows of the notification table into local notifications and hands them to the
 * platform's notification centre. Losing focus runs CheckLocalPush, which clears what is pending,
 * reads the player's switch, the table and the chest's stored time, and sends what Plan returns;
 * gaining focus cancels everything. Plan takes the time and the chest's remaining seconds as
 * arguments and sends nothing itself, though it draws a random text for daily rows.
 */
#include "services/NotificationManager.h"

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/platform/Notifications.h"
#include "services/ADManager.h"
#include "tables/TableManager.h"

namespace {
constexpr const char* kDailyTexts[] = {"pushdesc_0012", "pushdesc_0013", "pushdesc_0014",
                                       "pushdesc_0015", "pushdesc_0016", "pushdesc_0017"};
// Must match the length of kDailyTexts: Plan uses it both as the bound for the random pick and as
// the check before indexing.
constexpr int kDailyTextCount = 6;

const char* KindName(EnableType t) {
    switch (t) {
        case EnableType::recent:
            return "recent";
        case EnableType::time:
            return "time";
        case EnableType::gacha:
            return "gacha";
    }
    return "?";
}
}  // namespace

void NotificationManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
}

void NotificationManager::OnApplicationFocus(bool focused) {
    if (focused)
        NotificationCenter::Get().CancelAll();
    else
        CheckLocalPush();
}

void NotificationManager::Init_LocalPush() {
    NotificationCenter& center = NotificationCenter::Get();
    center.RegisterChannel({kChannelId, "Default Channel", "Generic notifications", 4});
    center.CancelAll();
}

bool NotificationManager::IsPushingNotification() {
    return KpUtil::PlayerPrefs_Get(PlayerPrefsKey::Notification_Status, true);
}

void NotificationManager::SetPushingNotification(bool on) {
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::Notification_Status, on);
}

int64_t NotificationManager::DailyDelay(int hour, const DateTime& localNow) {
    const int64_t s = localNow.Hour() * 3600 + localNow.Minute() * 60 + localNow.Second();
    int64_t d = static_cast<int64_t>(hour) * 3600 - s;
    // A result of zero also moves to the next day. For hour 9 at 21:30:00, 32400 - 77400 = -45000,
    // plus 86400 gives 41400 s; at exactly 9:00:00 the delay is a full 86400 s.
    if (d <= 0) d += 86400;
    return d;
}

std::optional<double> NotificationManager::ChestReadyIn(const DateTime& localNow) {
    const std::string text = KpUtil::PlayerPrefs_Get(std::string(kChestTimeKey), std::string());
    const auto last = Culture::ParseDateTime(text);
    if (!last) return std::nullopt;
    const double charge =
        ADManager::Exists()
            ? static_cast<double>(ADManager::Instance()->GetChargeTimeSec(ADType::Upgrade_Gacha))
            : 0.0;
    // Goes negative once the chest has been ready for a while. With a charge of 900 s and an ad
    // watched 600 s ago the answer is 300.
    return last->AddSeconds(charge).SecondsSince(localNow);
}

std::vector<NotificationManager::Planned> NotificationManager::Plan(
    const std::vector<Push_Node>& rows, const DateTime& localNow, std::optional<double> chestReadyInSeconds) {
    TableManager* tables = TableManager::Instance();
    std::vector<Planned> out;
    for (const Push_Node& row : rows) {
        int64_t d = 0;
        switch (row.type) {
            case EnableType::recent:
                d = row.time;
                break;
            case EnableType::time:
                d = DailyDelay(row.time, localNow);
                break;
            case EnableType::gacha:
                if (!chestReadyInSeconds || *chestReadyInSeconds <= kChestMinSeconds) continue;
                d = static_cast<int64_t>(*chestReadyInSeconds);
                break;
            default:
                continue;
        }
        // Drops recent rows whose table time is zero or negative; the other two kinds have a
        // positive delay by now.
        if (d < 1) continue;
        Planned p{row.idx, row.type, d, tables->GetCaption(row.caption_name), {}};
        if (row.type == EnableType::time) {
            // The range is one wider than the text list, so a pick of 6 stands for the row's own
            // caption_desc, which thereby joins the six shared texts.
            const int pick = Random::meta().Range(0, kDailyTextCount + 1);
            p.text = tables->GetCaption(pick < kDailyTextCount ? std::string(kDailyTexts[pick])
                                                               : row.caption_desc);
        } else {
            p.text = tables->GetCaption(row.caption_desc);
        }
        out.push_back(std::move(p));
    }
    return out;
}

void NotificationManager::CheckLocalPush() {
    NotificationCenter& center = NotificationCenter::Get();
    center.CancelAll();
    if (!IsPushingNotification()) return;
    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (!data) return;
    const DateTime now = TimeUtils::DeviceNow();  // reminder hours: the device's wall clock
    const std::optional<double> chest = ChestReadyIn(TimeUtils::NOW());  // the clock its time was stored by
    if (!chest) LOG_INFO("notifications: no readable upgrade chest time; its reminder is left out");
    // Read once, so that all delays of this batch count from the same moment.
    const double base = center.Now();
    for (Planned& p : Plan(data->push_list, now, chest))
        center.Send({std::move(p.title), std::move(p.text), base + static_cast<double>(p.delaySeconds),
                     "icon_0", "icon_1", kChannelId, KindName(p.type)});
}

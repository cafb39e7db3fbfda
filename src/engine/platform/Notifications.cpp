/*
 * Keeps reminders in memory from Send until they fall due. Channels have to be registered before
 * Send accepts a reminder for them, and Update has to be called regularly, as nothing here runs on
 * a timer. The subclass decides in Present how a reminder is shown.
 */
#include "engine/platform/Notifications.h"

#include <algorithm>
#include <chrono>

#include "engine/Log.h"

namespace {
std::unique_ptr<NotificationCenter>& Current() {
    // Built on first use, so Get and Install work even during static initialisation.
    static std::unique_ptr<NotificationCenter> center;
    return center;
}

double SystemSeconds() {
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

NotificationCenter::NotificationCenter(Clock clock)
    : clock_(clock ? std::move(clock) : Clock(SystemSeconds)) {}

NotificationCenter& NotificationCenter::Get() {
    auto& c = Current();
    if (!c) c = std::make_unique<RecordingNotifications>();
    return *c;
}

void NotificationCenter::Install(std::unique_ptr<NotificationCenter> center) {
    Current() = std::move(center);
}

// Registering an id again replaces the earlier channel in place, so ids stay unique.
void NotificationCenter::RegisterChannel(NotificationChannel channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    auto it = std::find_if(channels_.begin(), channels_.end(), same);
    if (it != channels_.end())
        *it = std::move(channel);
    else
        channels_.push_back(std::move(channel));
}

void NotificationCenter::CancelAll() {
    pending_.clear();
}

bool NotificationCenter::Send(LocalNotification n) {
    const bool known = std::any_of(channels_.begin(), channels_.end(),
                                   [&](const NotificationChannel& c) { return c.id == n.channelId; });
    if (!known) {
        LOG_WARN("notifications: channel '{}' is not registered; '{}' not scheduled", n.channelId, n.title);
        return false;
    }
    pending_.push_back(std::move(n));
    return true;
}

void NotificationCenter::Update() {
    if (pending_.empty()) return;
    const double now = clock_();
    std::vector<LocalNotification> due;
    // Due reminders leave pending_ before any is presented, so one that Present refuses is
    // dropped, not retried. With now at 100, a fireAt of 100 is due and 100.5 waits.
    std::erase_if(pending_, [&](LocalNotification& n) {
        if (n.fireAt > now) return false;
        due.push_back(std::move(n));
        return true;
    });
    for (LocalNotification& n : due)
        if (Present(n)) shown_.push_back(std::move(n));
}

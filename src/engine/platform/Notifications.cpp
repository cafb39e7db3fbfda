/*
 * Holds reminders until their time comes and then hands them to a backend to show. A channel has
 * to be registered before Send accepts a reminder for it, and Update moves due reminders from the
 * pending list through Present to the shown list. The desktop backend connects to the notification
 * service only when the first reminder is presented.
 */
#include "engine/platform/Notifications.h"

#include <libnotify/notify.h>

#include <algorithm>
#include <chrono>

#include "engine/Log.h"

namespace {
std::unique_ptr<NotificationCenter>& Current() {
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

// Destroys the previous centre with its channels and pending reminders, so references obtained
// earlier from Get no longer hold.
void NotificationCenter::Install(std::unique_ptr<NotificationCenter> center) {
    Current() = std::move(center);
}

void NotificationCenter::RegisterChannel(NotificationChannel channel) {
    auto same = [&](const NotificationChannel& c) { return c.id == channel.id; };
    auto it = std::find_if(channels_.begin(), channels_.end(), same);
    // Registering an id again replaces the channel in place, so ids stay unique.
    if (it != channels_.end())
        *it = std::move(channel);
    else
        channels_.push_back(std::move(channel));
}

void NotificationCenter::CancelAll() {
    // Registered channels and the record of shown reminders are kept.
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
    std::erase_if(pending_, [&](LocalNotification& n) {
        // A reminder is due at its exact time: with the clock at 100, one set for 100 goes out and
        // one for 100.5 waits.
        if (n.fireAt > now) return false;
        due.push_back(std::move(n));
        return true;
    });
    // Whatever Present refuses is dropped, not retried, since it has already left the pending
    // list.
    for (LocalNotification& n : due)
        if (Present(n)) shown_.push_back(std::move(n));
}

DesktopNotifications::DesktopNotifications(std::string appName, Clock clock)
    : NotificationCenter(std::move(clock)), appName_(std::move(appName)) {}

DesktopNotifications::~DesktopNotifications() {
    // After a failed Connect there is nothing to close: the library either never started or was
    // shut down there.
    if (available_) notify_uninit();
}

bool DesktopNotifications::Connect() {
    if (tried_) return available_;
    // Set before the attempt, so a failure is remembered and logged once instead of at each
    // reminder.
    tried_ = true;
    if (!notify_init(appName_.c_str())) {
        LOG_WARN("notifications: the desktop notification library could not start; reminders stay hidden");
        return false;
    }
    char* name = nullptr;
    // Starting the library does not prove that a service is listening; asking for the server's
    // name does.
    if (!notify_get_server_info(&name, nullptr, nullptr, nullptr)) {
        LOG_WARN("notifications: no desktop notification service on the session bus; reminders stay hidden");
        notify_uninit();
        return false;
    }
    LOG_INFO("notifications: shown through the desktop's service '{}'", name ? name : "?");
    // The name is an allocated copy that the caller must free; g_free accepts null.
    g_free(name);
    available_ = true;
    return true;
}

bool DesktopNotifications::Present(const LocalNotification& n) {
    if (!Connect()) return false;
    NotifyNotification* note = notify_notification_new(n.title.c_str(), n.text.c_str(), nullptr);
    notify_notification_set_urgency(note, NOTIFY_URGENCY_NORMAL);
    GError* error = nullptr;
    const bool ok = notify_notification_show(note, &error);
    if (!ok) {
        LOG_WARN("notifications: the desktop refused '{}': {}", n.title, error ? error->message : "?");
        g_clear_error(&error);
    }
    // Releases our reference on success and failure alike.
    g_object_unref(G_OBJECT(note));
    return ok;
}

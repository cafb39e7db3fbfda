/*
 * Shows due reminders through libnotify. The base class calls Present for each one, and the first
 * call connects to the desktop's service; the outcome is remembered, so later calls either go
 * straight to showing or return false at once.
 */
#include "engine/platform/Notifications.h"

#include <libnotify/notify.h>

#include "engine/Log.h"

std::unique_ptr<NotificationCenter> MakePlatformNotifications(std::string appName) {
    return std::make_unique<DesktopNotifications>(std::move(appName));
}

DesktopNotifications::DesktopNotifications(std::string appName, Clock clock)
    : NotificationCenter(std::move(clock)), appName_(std::move(appName)) {}

DesktopNotifications::~DesktopNotifications() {
    if (available_) notify_uninit();
}

bool DesktopNotifications::Connect() {
    if (tried_) return available_;
    // Set before the attempt, so a failure is neither retried nor logged again for each reminder.
    tried_ = true;
    if (!notify_init(appName_.c_str())) {
        LOG_WARN("notifications: the desktop notification library could not start; reminders stay hidden");
        return false;
    }
    char* name = nullptr;
    if (!notify_get_server_info(&name, nullptr, nullptr, nullptr)) {
        LOG_WARN("notifications: no desktop notification service on the session bus; reminders stay hidden");
        // Undone here because the destructor only shuts the library down when available_ is set.
        notify_uninit();
        return false;
    }
    LOG_INFO("notifications: shown through the desktop's service '{}'", name ? name : "?");
    // The caller owns the returned name; g_free accepts null.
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
    // Drops our own reference whether or not the show succeeded.
    g_object_unref(G_OBJECT(note));
    return ok;
}

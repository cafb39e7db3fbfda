#pragma once
// Local reminders of the desktop, standing in for the operating system's scheduled notifications:
// the game hands over a set with fire times and cancels them all again; while the game runs in the
// background the centre shows each one that falls due. Where they are shown is the backend's part:
// the desktop's notification service, or a list (tests). The clock is injectable.
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    int importance = 0;
};

struct LocalNotification {
    std::string title;
    std::string text;
    double fireAt = 0.0;  // on the centre's clock, seconds
    std::string smallIcon;
    std::string largeIcon;
    std::string channelId;
    std::string kind;  // the game's tag of the reminder (not shown)
};

class NotificationCenter {
public:
    // Seconds on a steady scale; Unix seconds of the system clock unless replaced.
    using Clock = std::function<double()>;

    explicit NotificationCenter(Clock clock = {});
    virtual ~NotificationCenter() = default;

    // The backend in use; a recording one until the app installs another.
    static NotificationCenter& Get();
    static void Install(std::unique_ptr<NotificationCenter> center);

    void RegisterChannel(NotificationChannel channel);
    const std::vector<NotificationChannel>& channels() const { return channels_; }
    void CancelAll();
    // Pending until due; an unknown channel id is refused with a log line.
    bool Send(LocalNotification n);
    // Shows and forgets every pending notification whose time has come (called once a frame).
    void Update();
    const std::vector<LocalNotification>& pending() const { return pending_; }
    const std::vector<LocalNotification>& shown() const { return shown_; }
    double Now() const { return clock_(); }

protected:
    // Puts one due notification in front of the player; false when it could not.
    virtual bool Present(const LocalNotification& n) = 0;

private:
    Clock clock_;
    std::vector<NotificationChannel> channels_;
    std::vector<LocalNotification> pending_;
    std::vector<LocalNotification> shown_;
};

// Keeps what it is asked to show (tests, headless runs).
class RecordingNotifications : public NotificationCenter {
public:
    using NotificationCenter::NotificationCenter;

protected:
    bool Present(const LocalNotification&) override { return true; }
};

// The desktop's notification service (libnotify over D-Bus). With no service on the bus it says
// so once and then stays quiet.
class DesktopNotifications : public NotificationCenter {
public:
    explicit DesktopNotifications(std::string appName, Clock clock = {});
    ~DesktopNotifications() override;
    bool available() const { return available_; }

protected:
    bool Present(const LocalNotification& n) override;

private:
    bool Connect();
    std::string appName_;
    bool tried_ = false;
    bool available_ = false;
};

// The reminders of the platform the game is built for: the desktop's service, or the browser's.
std::unique_ptr<NotificationCenter> MakePlatformNotifications(std::string appName);

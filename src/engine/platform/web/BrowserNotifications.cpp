// Reminders in the browser: the Notification API where the player allowed it, else none (a page
// cannot schedule a reminder for when it is closed, so they show while the tab is in the
// background, as the desktop's do).
#include <emscripten.h>

#include "engine/Log.h"
#include "engine/platform/Notifications.h"

namespace {
// "granted", "denied", "default" or "unsupported".
std::string Permission() {
    char buf[16] = {};
    EM_ASM({ stringToUTF8(typeof Notification === 'undefined' ? 'unsupported' : Notification.permission, $0, 16); },
           buf);
    return buf;
}

class BrowserNotifications : public NotificationCenter {
protected:
    bool Present(const LocalNotification& n) override {
        const std::string permission = Permission();
        if (permission == "default") {
            // Asked once; browsers that need a tap for the question simply leave it unanswered.
            EM_ASM({ try { Notification.requestPermission(); } catch (e) {} });
            return false;
        }
        if (permission != "granted") {
            if (!told_) LOG_INFO("notifications: the browser does not allow them ({}); reminders stay hidden", permission);
            told_ = true;
            return false;
        }
        EM_ASM({ try { new Notification(UTF8ToString($0), {body: UTF8ToString($1), icon: 'icon-192.png'}); } catch (e) {} },
               n.title.c_str(), n.text.c_str());
        return true;
    }

private:
    bool told_ = false;
};
}  // namespace

std::unique_ptr<NotificationCenter> MakePlatformNotifications(std::string) {
    return std::make_unique<BrowserNotifications>();
}

/*
 * Gives the sign-in bonus chest once per progress record, with the record's LoginBonus flag as the
 * memory of it. Try signs the player in when needed and then calls itself, so it reaches Give only
 * once signed in.
 */
#include "progress/LoginBonus.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "core/KpUtil.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "progress/DataManager.h"
#include "services/GameServiceManager.h"

namespace LoginBonus {

bool Claimed() { return DataManager::GetData().commonInfo.LoginBonus; }

bool BadgeVisible() { return !Claimed(); }

bool ButtonVisible() { return !Claimed() || !GameServiceManager::IsLogin(); }

const char* FailureCaption() {
#if defined(TARGET_OS_IOS) && TARGET_OS_IOS
    // Apple's header defines TARGET_OS_IOS as 0 on a Mac, so its value is tested too.
    return "warning_0001";
#else
    return "warning_0002";
#endif
}

bool Give(GachaReward::Display& display, GameObject* rewardContent) {
    UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    if (info.LoginBonus) return false;
    // Set before the chest opens, so a second call during the animation gives nothing.
    info.LoginBonus = true;
    if (rewardContent) rewardContent->SetActive(true);
    GachaReward::Open(display, [](const GachaReward::Drawn&) {});
    return true;
}

void Try(Component& screen, GachaReward::Display& display, GameObject* rewardContent) {
    if (GameServiceManager::IsLogin()) {
        Give(display, rewardContent);
        return;
    }
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, true);
    ComponentRef<Component> self(&screen);
    GachaReward::Display* shown = &display;  // owned by the screen, alive while `self` is
    GameServiceManager::Instance()->Login([self, shown, rewardContent](bool ok) {
        // Comes before both checks, so the overlay is lifted on failure and when the screen is
        // gone.
        KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, false);
        if (!ok) {
            GameServiceManager::Alert(FailureCaption());
            return;
        }
        if (Component* s = self.get()) Try(*s, *shown, rewardContent);
    });
}

}  // namespace LoginBonus

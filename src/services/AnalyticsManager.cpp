#include "services/AnalyticsManager.h"

#include "core/GameEventType.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "services/OnlineServices.h"

void AnalyticsManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    CheckDependencies();
}

void AnalyticsManager::CheckDependencies() {
    if (isInitServices || checking_) return;
    if (OnlineServices::Offline()) return;  // nothing to check against; stays not ready
    checking_ = true;
    OnlineServices::CheckHealth([](const std::string& status) {
        checking_ = false;
        if (status != "ok") {
            LOG_ERROR("online services not available: {}", status);
            KpUtil::SendGameEvent(GameEventType::ShowAlertMessage, nullptr, "RankServer: " + status);
            return;
        }
        isInitServices = true;
        LOG_INFO("online services ready");
    });
}

void AnalyticsManager::ResetForTests() {
    isInitServices = false;
    checking_ = false;
}

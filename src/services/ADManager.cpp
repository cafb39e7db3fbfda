/*
 * Runs the ad flows and reports their outcome. An interstitial goes to AdNetworkBridge, which
 * comes back through StartInterstitialWatch. For a rewarded ad, ViewVideo stores the type and
 * callback and opens the notice; then RealViewVideo starts ShowRewardAd, or CancelVideo answers
 * false. The routines wait by polling flags that the bridge sets from network events.
 */
#include "services/ADManager.h"

#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Reachability.h"
#include "services/AdNetworkBridge.h"
#include "tables/TableManager.h"

namespace {
void Send(GameEventType type) { KpUtil::SendGameEvent(type, nullptr); }

// The stored music switch, until the audio manager takes the hooks over.
bool StoredMusicOn() { return PlayerPrefs::GetInt("BGM_Status", 1) != 0; }
void SetStoredMusic(bool on) {
    PlayerPrefs::SetInt("BGM_Status", on ? 1 : 0);
    if (!on) Send(GameEventType::StopSound_BGM);
}
}  // namespace

void ADManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    if (!isPlayingBGM) isPlayingBGM = StoredMusicOn;
    if (!setPlayingBGM) setPlayingBGM = SetStoredMusic;
}

void ADManager::Init_Ads() {
    if (isInit_Ads) return;
    // Marks the start of the set-up, not its end: consent and loading go on afterwards.
    isInit_Ads = true;
    AdNetworkBridge::Instance().Init();
}

void ADManager::ViewBanner() {
    if (isInit_Ads) AdNetworkBridge::Instance().ShowBanner();
}

void ADManager::CloseBanner() { AdNetworkBridge::Instance().HideBanner(); }

void ADManager::ViewInterstitail() {
    // An interstitial request is answered with EndViewAds here, in the bridge when no ad is held,
    // or from InterstitialWatch.
    if (!isInit_Ads) {
        Send(GameEventType::EndViewAds);
        return;
    }
    KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_1"));
    AdNetworkBridge::Instance().ShowInterstitial();
}

void ADManager::StartInterstitialWatch() { StartRoutine(InterstitialWatch(Time::realtimeSinceStartup())); }

// Ends on the close event or after kInterstitialWatchSeconds, whichever comes first, so a close
// event that never arrives cannot stall the flow.
Routine ADManager::InterstitialWatch(double shownAt) {
    AdNetworkBridge* bridge = &AdNetworkBridge::Instance();
    co_await Until{[bridge, shownAt] {
        return bridge->isInterstitialClose || Time::realtimeSinceStartup() - shownAt >= kInterstitialWatchSeconds;
    }};
    Send(GameEventType::EndViewAds);
    bridge->RestoreMusic();
    AdNetwork::Get().DestroyInterstitial();
    // Cleared before the new request, whose callback sets it; clearing it afterwards could lose an
    // ad that loaded at once.
    bridge->interstitialHeld = false;
    bridge->RequestInterstitial();
}

void ADManager::RetryLater(std::function<void()> request) { StartRoutine(Retry(std::move(request))); }

// The function is taken by value so that it lives in the coroutine frame through the wait.
Routine ADManager::Retry(std::function<void()> request) {
    co_await RealSeconds{AdNetworkBridge::kRetrySeconds};
    request();
}

void ADManager::ViewVideo(ADType inType, std::function<void(bool)> callback) {
    if (!Reachability::IsReachable()) {
        if (callback) callback(false);
        return;
    }
    callbackAction = std::move(callback);
    GetCurType = inType;
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, kADWarningScreen);
}

void ADManager::RealViewVideo() {
    if (!callbackAction) return;
    KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_1"));
    // The routine gets its own copies, so a later ViewVideo does not change a request already
    // running.
    StartRoutine(ShowRewardAd(GetCurType, callbackAction));
}

void ADManager::CancelVideo() {
    if (callbackAction) callbackAction(false);
}

Routine ADManager::ShowRewardAd(ADType type, std::function<void(bool)> callback) {
    AdNetworkBridge* bridge = &AdNetworkBridge::Instance();
    rewardedRunning_ = true;
    bridge->RequestRewardVideo(AdNetworkBridge::GetRewardedUnitID(type));
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, true);
    // Must be set before ShowRewarded, since the close or failure event clears it and that ends
    // the second wait.
    bridge->waitUntilRewardShow = true;
    // Reset so that a request with nothing to show answers false.
    bridge->onRewardComplete = false;
    const double asked = Time::realtimeSinceStartup();
    // A failed load leaves loadedResult false, so it does not end this wait early; the time limit
    // does.
    co_await Until{[bridge, asked] {
        return bridge->loadedResult || Time::realtimeSinceStartup() - asked >= kRewardLoadWaitSeconds;
    }};
    bridge->loadedResult = false;
    if (bridge->rewardedHeld) {
        AdNetwork::Get().ShowRewarded();
        co_await Until{[bridge] { return !bridge->waitUntilRewardShow; }};
        bridge->RestoreMusic();
        KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("BGM_1"));
    }
    // Cleared before the callback, so a callback that asks rewardedFlowRunning finds the flow
    // over.
    rewardedRunning_ = false;
    if (callback) callback(bridge->onRewardComplete);
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, false);
}

// Reads the table by position, not by type: rows 3 and 4, counted from 0. A chargetime of 30 in
// row 3 gives 1800 for Currency. A missing table or row gives 0, and placements without a case get
// a fixed 1800.
int ADManager::GetChargeTimeSec(ADType inType) const {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    auto chargeOfRow = [data](size_t row) {
        return data && row < data->ad_list.size() ? data->ad_list[row].chargetime : 0;
    };
    switch (inType) {
        case ADType::Currency: return chargeOfRow(3) * 60;
        case ADType::Upgrade: return chargeOfRow(4) * 5;
        case ADType::Upgrade_Gacha: return chargeOfRow(4) * 10;
        default: return 1800;
    }
}

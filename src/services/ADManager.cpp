/*
 * Runs the banner, interstitial and rewarded ads and tells the caller of a rewarded one whether it
 * was watched. A rewarded request goes from ViewVideo to the notice screen, then either to
 * CancelVideo or through RealViewVideo into ShowRewardAd, which loads, shows and answers.
 * rewardedPending_ covers that path from request to answer, rewardedRunning_ only the part after
 * the notice. The routines learn of the network's progress by polling flags on AdNetworkBridge.
 */
#include "services/ADManager.h"

#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Time.h"
#include "engine/platform/AdNetwork.h"
#include "engine/platform/Reachability.h"
#include "presentation/AudioManager.h"
#include "services/AdNetworkBridge.h"
#include "tables/TableManager.h"

namespace {
void Send(GameEventType type) { KpUtil::SendGameEvent(type, nullptr); }

// The audio manager's music switch: writing it back restarts the current music. Without an audio
// manager (tools, some tests) the stored switch alone.
bool MusicOn() {
    if (AudioManager::Exists()) return AudioManager::Instance()->IsPlayingBGM();
    return PlayerPrefs::GetInt("BGM_Status", 1) != 0;
}
void SetMusic(bool on) {
    if (AudioManager::Exists()) {
        AudioManager::Instance()->IsPlayingBGM(on);
        return;
    }
    PlayerPrefs::SetInt("BGM_Status", on ? 1 : 0);
    if (!on) Send(GameEventType::StopSound_BGM);
}
}  // namespace

void ADManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    // Hooks already set are kept, so a test's own music switch survives Awake.
    if (!isPlayingBGM) isPlayingBGM = MusicOn;
    if (!setPlayingBGM) setPlayingBGM = SetMusic;
}

void ADManager::Init_Ads() {
    if (isInit_Ads) return;
    isInit_Ads = true;
    AdNetworkBridge::Instance().Init();
}

void ADManager::ViewBanner() {
    if (isInit_Ads) AdNetworkBridge::Instance().ShowBanner();
}

void ADManager::CloseBanner() { AdNetworkBridge::Instance().HideBanner(); }

void ADManager::ViewInterstitail() {
    // Answers at once, so a screen waiting for EndViewAds can go on when the ads were not started.
    if (!isInit_Ads) {
        Send(GameEventType::EndViewAds);
        return;
    }
    KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_1"));
    AdNetworkBridge::Instance().ShowInterstitial();
}

void ADManager::StartInterstitialWatch() { StartRoutine(InterstitialWatch(Time::realtimeSinceStartup())); }

// Ends on the close flag or after 10 real seconds, whichever comes first, so a close report that
// never comes cannot hold the game. Both ways drop the used ad and request the next.
Routine ADManager::InterstitialWatch(double shownAt) {
    AdNetworkBridge* bridge = &AdNetworkBridge::Instance();
    co_await Until{[bridge, shownAt] {
        return bridge->isInterstitialClose || Time::realtimeSinceStartup() - shownAt >= kInterstitialWatchSeconds;
    }};
    Send(GameEventType::EndViewAds);
    bridge->RestoreMusic();
    AdNetwork::Get().DestroyInterstitial();
    bridge->interstitialHeld = false;
    bridge->RequestInterstitial();
}

void ADManager::RetryLater(std::function<void()> request) { StartRoutine(Retry(std::move(request))); }

Routine ADManager::Retry(std::function<void()> request) {
    co_await RealSeconds{AdNetworkBridge::kRetrySeconds};
    request();
}

void ADManager::ViewVideo(ADType inType, std::function<void(bool)> callback) {
    if (rewardedPending_) {
        // Both would wait on the one ad's answer, and one close would pay twice.
        LOG_INFO("ads: a rewarded ad ({}) is already under way; the request for {} is refused",
                 static_cast<int>(GetCurType), static_cast<int>(inType));
        if (callback) callback(false);
        return;
    }
    if (!Reachability::IsReachable()) {
        if (callback) callback(false);
        return;
    }
    rewardedPending_ = true;
    callbackAction = std::move(callback);
    GetCurType = inType;
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, kADWarningScreen);
}

void ADManager::RealViewVideo() {
    if (!rewardedPending_ || rewardedRunning_ || !callbackAction) return;
    KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_1"));
    rewardedRunning_ = true;  // before the routine's first step, so closing the notice cancels nothing
    StartRoutine(ShowRewardAd(GetCurType, callbackAction));
}

// Answers false when the request ends at the notice. Once RealViewVideo has started, the routine
// owns the answer and this does nothing, so the callback is not called twice.
void ADManager::CancelVideo() {
    if (!rewardedPending_ || rewardedRunning_) return;
    rewardedPending_ = false;
    if (callbackAction) callbackAction(false);
}

// Holds its own copy of the callback, because a new ViewVideo may replace callbackAction while
// this copy is still running.
Routine ADManager::ShowRewardAd(ADType type, std::function<void(bool)> callback) {
    AdNetworkBridge* bridge = &AdNetworkBridge::Instance();
    rewardedRunning_ = true;
    bridge->RequestRewardVideo(AdNetworkBridge::GetRewardedUnitID(type));
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, true);
    bridge->waitUntilRewardShow = true;
    // Wiped for each request, so an ad that fails or is left early does not report the previous
    // ad's outcome.
    bridge->onRewardComplete = false;
    const double asked = Time::realtimeSinceStartup();
    co_await Until{[bridge, asked] {
        return bridge->loadedResult || Time::realtimeSinceStartup() - asked >= kRewardLoadWaitSeconds;
    }};
    // Consumed here; left set, it would end the next request's wait at once.
    bridge->loadedResult = false;
    if (bridge->rewardedHeld) {
        AdNetwork::Get().ShowRewarded();
        co_await Until{[bridge] { return !bridge->waitUntilRewardShow; }};
        bridge->RestoreMusic();
        KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("BGM_1"));
    }
    // Both flags fall before the callback runs, so the callback may ask for another rewarded ad.
    rewardedRunning_ = false;
    rewardedPending_ = false;
    if (callback) callback(bridge->onRewardComplete);
    KpUtil::SendGameEvent_NEW(GameEventType::LoadingUIControl, false);
}

// Takes the chargetime of a fixed ad_list row and scales it: a 6 in row 4 gives 30 seconds for
// Upgrade and 60 for Upgrade_Gacha. A missing table or row gives 0; the other placements get a
// fixed 1800 seconds.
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

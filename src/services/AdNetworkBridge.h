#pragma once
// The game's wrapper of the ad network: owns what the network lent us (banner, interstitial, the
// last rewarded ad), retries failed loads, and keeps the flags the ad flows wait on.
#include <string>

#include "services/ADType.h"

class AdNetworkBridge {
public:
    static AdNetworkBridge& Instance();
    static constexpr const char* kBannerUnitId = "skyhop-banner-main";
    static constexpr const char* kInterstitialUnitId = "skyhop-interstitial-gameover";
    static constexpr const char* kNetworkName = "SkyhopSimAds";  // source of ad-revenue reports
    static constexpr double kRetrySeconds = 30.0;                 // real seconds between load retries

    bool loadedResult = false;         // the last rewarded load succeeded and was not consumed
    bool waitUntilRewardShow = false;  // a rewarded ad is up and has not closed or failed
    bool onRewardComplete = false;     // the outcome handed to the caller
    bool rewardedHeld = false;         // a rewarded ad was loaded at some time (never cleared)
    bool bgmOn = true;                 // music setting remembered at the last full-screen opening
    bool interstitialHeld = false;
    bool isInterstitialClose = false;

    void Init();
    void ShowBanner();
    void HideBanner();
    float GetBannerHeight() const;  // device pixels
    void ShowInterstitial();
    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardVideo(const std::string& unitId);
    static std::string GetRewardedUnitID(ADType type);
    // Remembers the music setting and turns the music off, for a full-screen ad.
    void MuteForFullScreen();
    void RestoreMusic();

private:
    void OnAdsInitialized();
    void AttachEvents();
};

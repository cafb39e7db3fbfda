#pragma once
// The ad facade every screen calls: start-up, banner, interstitial and the rewarded flow with its
// notice popup. It only reports whether an ad was watched; the callers grant the rewards.
#include <cstdint>
#include <functional>

#include "core/MonoSingleton.h"
#include "services/ADType.h"

// What happened, for the headless report.
struct AdCounts {
    int interstitial = 0;  // interstitials shown
    int rewarded = 0;      // rewarded ads shown
    int bannerShown = 0;   // times the banner was put on screen
};

class ADManager : public MonoSingleton<ADManager> {
public:
    static constexpr double kRewardLoadWaitSeconds = 10.0;   // real seconds a rewarded load may take
    static constexpr double kInterstitialWatchSeconds = 10.0;  // an interstitial ends by then at the latest
    // The screen manager's number of the notice popup (a screen, so asked for over the bus).
    static constexpr int32_t kADWarningScreen = 118;

    bool isInit_Ads = false;
    std::function<void(bool)> callbackAction;  // kept after the flow ends
    ADType GetCurType = ADType::InGame;

    static inline AdCounts counts;

    // The music switch around full-screen ads: the audio manager's (tests put in their own).
    static inline std::function<bool()> isPlayingBGM;
    static inline std::function<void(bool)> setPlayingBGM;

    void Awake() override;
    void Init_Ads();
    void ViewBanner();
    void CloseBanner();
    void ViewInterstitail();
    void ViewVideo(ADType inType, std::function<void(bool)> callback);
    void RealViewVideo();
    void CancelVideo();
    int GetChargeTimeSec(ADType inType) const;

    // Routines the bridge runs on this persistent object.
    void StartInterstitialWatch();
    void RetryLater(std::function<void()> request);
    // A rewarded request is between the popup's "view" and its answer.
    bool rewardedFlowRunning() const { return rewardedRunning_; }
    // A rewarded request is between ViewVideo and its answer (notice, loading or showing); others
    // are refused meanwhile.
    bool rewardedPending() const { return rewardedPending_; }

private:
    Routine ShowRewardAd(ADType type, std::function<void(bool)> callback);
    Routine InterstitialWatch(double shownAt);
    Routine Retry(std::function<void()> request);
    bool rewardedRunning_ = false;
    bool rewardedPending_ = false;
};

#pragma once
// An ad network for tests: every answer comes at once and is decided by its fields; it records what
// the game asked for. A shown full-screen ad stays until the test closes it (or makes it fail).
#include <string>
#include <vector>

#include "engine/platform/AdNetwork.h"

class ScriptedAdNetwork : public IAdNetwork {
public:
    bool consentUpdateFails = false;
    bool consentRequired = false;
    bool fillBanner = true;
    bool fillInterstitial = true;
    bool fillRewarded = true;
    bool rewardedFailsToShow = false;
    bool answerLoads = true;  // false: loads never answer (the game's own timeouts must end them)

    std::vector<std::string> calls;  // "consent", "form", "init", "banner.create", "rewarded.load:<unit>", …
    bool bannerVisible = false;
    bool interstitialHeld = false;
    bool rewardedHeld = false;
    enum class Shown { None, Interstitial, Rewarded } shown = Shown::None;

    void RequestConsentInfoUpdate(bool taggedUnderAgeOfConsent, Done done) override;
    bool IsConsentFormRequired() const override { return consentRequired; }
    void LoadAndShowConsentForm(Done dismissed) override;
    void Initialize(std::function<void()> completed) override;
    void CreateBanner(const std::string& unitId) override;
    void LoadBanner(Done done) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool HasBanner() const override { return bannerCreated_; }
    float BannerHeightPixels() const override { return 100.0f; }
    bool BannerVisible() const override { return bannerCreated_ && bannerVisible; }
    void LoadInterstitial(const std::string& unitId, Done done) override;
    void ShowInterstitial() override;
    void DestroyInterstitial() override;
    void LoadRewarded(const std::string& unitId, Done done) override;
    void ShowRewarded() override;
    bool FullScreenAdShown() const override { return shown != Shown::None; }
    bool CanCloseFullScreenAd() const override { return FullScreenAdShown(); }
    void CloseFullScreenAd() override;
    // Count of calls that start with `prefix`.
    int Count(const std::string& prefix) const;

private:
    bool bannerCreated_ = false;
};

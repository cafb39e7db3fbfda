#pragma once
// The desktop's ad network: our own promotional pictures drawn as a banner at the bottom, a
// full-screen interstitial that can be closed after a few seconds and a full-screen rewarded ad
// with a countdown. Loads answer after a short real-time delay; settings decide consent, fill
// rate, failures and "offline" so every path of the game can be exercised by hand.
#include <vector>

#include "engine/Component.h"
#include "engine/Random.h"
#include "engine/platform/AdNetwork.h"

class GameObject;

struct SimulatedAdSettings {
    bool consentRequired = false;     // the consent form shows at start-up
    bool consentUpdateFails = false;
    float fillRate = 1.0f;            // share of loads that bring an ad, 0..1
    bool failToShow = false;          // a held rewarded ad fails when shown
    bool offline = false;             // every load fails as without a connection
    double loadSeconds = 0.4;         // real seconds a load takes
    double interstitialCloseAfter = 3.0;  // real seconds before the close button appears
    double rewardedSeconds = 5.0;     // length of the rewarded video, real seconds
    int64_t paidMicros = 1500;        // what one impression earns, in millionths
};

class SimulatedAdNetwork : public IAdNetwork {
public:
    static inline SimulatedAdSettings settings;
    static constexpr int kBannerDepth = 4000;       // above every screen of the game
    static constexpr int kFullScreenDepth = 5000;

    SimulatedAdNetwork();
    ~SimulatedAdNetwork() override;

    void RequestConsentInfoUpdate(bool taggedUnderAgeOfConsent, Done done) override;
    bool IsConsentFormRequired() const override { return settings.consentRequired; }
    void LoadAndShowConsentForm(Done dismissed) override;
    void Initialize(std::function<void()> completed) override;

    void CreateBanner(const std::string& unitId) override;
    void LoadBanner(Done done) override;
    void ShowBanner() override;
    void HideBanner() override;
    bool HasBanner() const override { return bannerCreated_; }
    float BannerHeightPixels() const override;
    bool BannerVisible() const override { return bannerCreated_ && bannerLoaded_ && bannerShown_; }

    void LoadInterstitial(const std::string& unitId, Done done) override;
    void ShowInterstitial() override;
    void DestroyInterstitial() override;

    void LoadRewarded(const std::string& unitId, Done done) override;
    void ShowRewarded() override;

    bool FullScreenAdShown() const override { return fullScreen_ != FullScreen::None; }
    bool CanCloseFullScreenAd() const override;
    void CloseFullScreenAd() override;

    // Runs answers that are due and moves the shown ad on; called every frame by the driver.
    void Tick();

private:
    enum class FullScreen { None, Interstitial, Rewarded };
    struct Pending {
        double at = 0.0;
        std::function<void()> fn;
    };
    void Later(double seconds, std::function<void()> fn);
    void Load(Done done, std::function<void()> onFilled);
    GameObject* Build(const char* templateName);
    void SyncBanner();
    void ShowFullScreen(FullScreen kind);
    void EndFullScreen();
    void Paid(AdFormat format);
    void EnsureDriver();

    std::vector<Pending> pending_;
    RandomStream fill_{20240601u};  // its own stream: ad fill must not move the game's draws
    bool bannerCreated_ = false;
    bool bannerLoaded_ = false;
    bool bannerShown_ = false;
    bool interstitialLoaded_ = false;
    bool rewardedLoaded_ = false;
    FullScreen fullScreen_ = FullScreen::None;
    double shownAt_ = 0.0;
    GameObject* bannerObj_ = nullptr;
    GameObject* fullScreenObj_ = nullptr;
    ComponentRef<Component> driver_;
};

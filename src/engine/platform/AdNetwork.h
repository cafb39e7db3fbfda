#pragma once
// The ad network as the game talks to it: consent, start-up, one banner, one interstitial and
// rewarded ads, each with the events the game listens to. Phones would wrap their ad SDK here; the
// desktop has a simulated network of our own (SimulatedAdNetwork) and tests a scripted one.
#include <functional>
#include <memory>
#include <optional>
#include <string>

struct AdError {
    int code = 0;
    std::string message;
};

// A paid event: what one impression earned.
struct AdPaidValue {
    std::string currencyCode;
    int64_t valueMicros = 0;  // millionths of the currency
};

enum class AdFormat { Banner, Interstitial, Rewarded };

// What the network tells the game. All of them arrive on the main thread.
struct AdNetworkEvents {
    std::function<void()> interstitialClosed;
    std::function<void()> rewardedOpened;
    std::function<void()> rewardedClosed;
    std::function<void(const AdError&)> rewardedFailedToShow;
    std::function<void(AdFormat, const AdPaidValue&)> paid;
};

class IAdNetwork {
public:
    using Done = std::function<void(std::optional<AdError>)>;  // no error: it worked
    static constexpr float kStandardBannerWidth = 320.0f;   // device pixels at scale 1
    static constexpr float kStandardBannerHeight = 50.0f;

    virtual ~IAdNetwork() = default;
    AdNetworkEvents events;

    virtual void RequestConsentInfoUpdate(bool taggedUnderAgeOfConsent, Done done) = 0;
    virtual bool IsConsentFormRequired() const = 0;
    virtual void LoadAndShowConsentForm(Done dismissed) = 0;
    virtual void Initialize(std::function<void()> completed) = 0;

    // One banner at a time: creating one replaces the last.
    virtual void CreateBanner(const std::string& unitId) = 0;
    virtual void LoadBanner(Done done) = 0;
    virtual void ShowBanner() = 0;
    virtual void HideBanner() = 0;
    virtual bool HasBanner() const = 0;
    virtual float BannerHeightPixels() const = 0;
    virtual bool BannerVisible() const = 0;

    virtual void LoadInterstitial(const std::string& unitId, Done done) = 0;
    virtual void ShowInterstitial() = 0;
    virtual void DestroyInterstitial() = 0;

    virtual void LoadRewarded(const std::string& unitId, Done done) = 0;
    virtual void ShowRewarded() = 0;

    // Whether a full-screen ad can be closed right now, and closing it (the bot's hand).
    virtual bool FullScreenAdShown() const = 0;
    virtual bool CanCloseFullScreenAd() const = 0;
    virtual void CloseFullScreenAd() = 0;
};

class AdNetwork {
public:
    // The network in use; a simulated one is made on first use when none was set.
    static IAdNetwork& Get();
    static void Set(std::unique_ptr<IAdNetwork> network);
    static bool IsSet();
};

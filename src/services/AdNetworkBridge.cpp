/*
 * Turns the ad network's callbacks into flags and retries. Init attaches the events, settles
 * consent and starts the network, after which the banner and the first interstitial are requested.
 * The close, failure and rewarded-load callbacks set flags that ADManager's routines poll, so the
 * steps after a shown ad happen there. The music is muted when a full-screen ad opens, and those
 * routines call RestoreMusic.
 */
#include "services/AdNetworkBridge.h"

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/RenderBackend.h"
#include "engine/platform/AdNetwork.h"
#include "services/ADManager.h"
#include "tables/TableManager.h"

namespace {
const char* FormatName(AdFormat f) {
    switch (f) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

// Until the analytics module lands, ad revenue goes to the log in the record's shape.
void ReportAdRevenue(AdFormat format, const AdPaidValue& paid) {
    // A micro is a millionth of the currency unit: 1,500,000 gives 1.5.
    const double value = static_cast<double>(paid.valueMicros) / 1'000'000.0;
    LOG_INFO("[AdRevenue] source={} format={} currency={} value={:.6f}", AdNetworkBridge::kNetworkName,
             FormatName(format), paid.currencyCode, static_cast<float>(value));
}
}  // namespace

AdNetworkBridge& AdNetworkBridge::Instance() {
    // Lives until the program ends, so the network callbacks can hold on to this.
    static AdNetworkBridge bridge;
    return bridge;
}

void AdNetworkBridge::AttachEvents() {
    AdNetworkEvents& e = AdNetwork::Get().events;
    // Only raises the flag; InterstitialWatch sees it, restores the music and destroys the ad.
    e.interstitialClosed = [this] {
        LOG_INFO("[GameServiceManager]HandleAdClosed event received");
        isInterstitialClose = true;
    };
    e.rewardedClosed = [this] {
        waitUntilRewardShow = false;
        onRewardComplete = true;
    };
    e.rewardedFailedToShow = [this](const AdError& error) {
        LOG_WARN("rewarded ad failed to show: {} {}", error.code, error.message);
        waitUntilRewardShow = false;
        onRewardComplete = false;
    };
    // Counting and muting happen at the opening event, not at the request to show.
    e.rewardedOpened = [this] {
        ++ADManager::counts.rewarded;
        MuteForFullScreen();
    };
    e.paid = ReportAdRevenue;
}

// Each answer to the consent request leads to Initialize: after a failed update, after the form
// whether or not it reports an error, or directly when no form is required.
void AdNetworkBridge::Init() {
    AttachEvents();  // the network answers on the main thread, like every event of ours
    IAdNetwork& net = AdNetwork::Get();
    net.RequestConsentInfoUpdate(false, [this](std::optional<AdError> error) {
        IAdNetwork& n = AdNetwork::Get();
        if (error) {
            LOG_WARN("consent information update failed: {} {}", error->code, error->message);
            n.Initialize([this] { OnAdsInitialized(); });
            return;
        }
        auto start = [this](std::optional<AdError> formError) {
            if (formError) LOG_WARN("consent form: {} {}", formError->code, formError->message);
            AdNetwork::Get().Initialize([this] { OnAdsInitialized(); });
        };
        if (n.IsConsentFormRequired()) n.LoadAndShowConsentForm(start);
        else start(std::nullopt);
    });
}

void AdNetworkBridge::OnAdsInitialized() {
    LOG_INFO("ads initialized");
    RequestBanner();
    RequestInterstitial();
}

// After a failed load the whole method runs again kRetrySeconds later, with no limit on the
// attempts.
void AdNetworkBridge::RequestBanner() {
    IAdNetwork& net = AdNetwork::Get();
    net.CreateBanner(kBannerUnitId);
    net.LoadBanner([](std::optional<AdError> error) {
        if (!error) return;
        LOG_WARN("[GameServiceManager]HandleFailedToReceiveBannerAd event received with message: {} : {}",
                 error->code, error->message);
        GameManager::CallAtMainThread(
            [] { ADManager::Instance()->RetryLater([] { AdNetworkBridge::Instance().RequestBanner(); }); });
    });
    net.HideBanner();  // shown only while the lobby or the results are up
}

void AdNetworkBridge::ShowBanner() {
    IAdNetwork& net = AdNetwork::Get();
    if (!net.HasBanner()) return;
    net.ShowBanner();
    ++ADManager::counts.bannerShown;
}

void AdNetworkBridge::HideBanner() {
    IAdNetwork& net = AdNetwork::Get();
    if (net.HasBanner()) net.HideBanner();
}

// Without a banner the height is estimated as the standard height times a whole-number scale,
// because the division is between integers. With a standard width of 320, for example, an output
// 1080 wide gives a scale of 3.
float AdNetworkBridge::GetBannerHeight() const {
    const IAdNetwork& net = AdNetwork::Get();
    if (net.HasBanner()) return net.BannerHeightPixels();
    const int width = static_cast<int>(Engine::Get().renderer().outputSize().x);
    return IAdNetwork::kStandardBannerHeight * static_cast<float>(width / static_cast<int>(IAdNetwork::kStandardBannerWidth));
}

// Success sets interstitialHeld, which ShowInterstitial needs; failure leaves it alone and asks
// again after kRetrySeconds.
void AdNetworkBridge::RequestInterstitial() {
    AdNetwork::Get().LoadInterstitial(kInterstitialUnitId, [this](std::optional<AdError> error) {
        if (!error) {
            interstitialHeld = true;
            return;
        }
        LOG_WARN("[GameServiceManager]HandleFailedToReceiveAd event received with message: {} {}", error->code,
                 error->message);
        GameManager::CallAtMainThread(
            [] { ADManager::Instance()->RetryLater([] { AdNetworkBridge::Instance().RequestInterstitial(); }); });
    });
}

void AdNetworkBridge::ShowInterstitial() {
    if (!interstitialHeld) {
        // Answered here because no watch is started that would send EndViewAds later.
        KpUtil::SendGameEvent(GameEventType::EndViewAds, nullptr);
        return;
    }
    MuteForFullScreen();
    AdNetwork::Get().ShowInterstitial();
    ++ADManager::counts.interstitial;
    // Must be cleared before the watch starts: a flag left from the previous ad would end it at
    // once.
    isInterstitialClose = false;
    ADManager::Instance()->StartInterstitialWatch();
    KpUtil::SendGameEvent(GameEventType::StartViewAds, nullptr);
}

// Makes one attempt with no retry of its own; ShowRewardAd requests afresh each time.
void AdNetworkBridge::RequestRewardVideo(const std::string& unitId) {
    AdNetwork::Get().LoadRewarded(unitId, [this](std::optional<AdError> error) {
        if (error) {
            LOG_WARN("rewarded ad load failed: {} {}", error->code, error->message);
            loadedResult = false;
            return;
        }
        rewardedHeld = true;
        loadedResult = true;
    });
}

std::string AdNetworkBridge::GetRewardedUnitID(ADType type) {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (!data) return "";
    for (const Ad_Node& row : data->ad_list)
        if (row.type == static_cast<int32_t>(type)) return row.advideokey_AOS;
    return "";
}

// Needs a RestoreMusic before the next call: a second call in a row would read the muted state and
// remember the music as off. If the music was off already, nothing is switched.
void AdNetworkBridge::MuteForFullScreen() {
    bgmOn = ADManager::isPlayingBGM ? ADManager::isPlayingBGM() : true;
    if (bgmOn && ADManager::setPlayingBGM) ADManager::setPlayingBGM(false);
}

void AdNetworkBridge::RestoreMusic() {
    if (ADManager::setPlayingBGM) ADManager::setPlayingBGM(bgmOn);
}

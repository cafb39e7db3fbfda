/*
 * Simulates an ad network with pictures built from UI templates. Answers to requests are queued
 * with a due time, and a driver component that survives scene loads calls Tick each frame to run
 * them, so callbacks normally arrive after the request has returned. Loading only sets a flag;
 * showing a full-screen ad uses that flag up, builds the picture and reports an impression. The
 * static settings are shared by all instances and are mostly read when an answer falls due, so
 * changing them affects loads already waiting.
 */
#include "engine/platform/SimulatedAdNetwork.h"

#include <cmath>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITemplate.h"

namespace {
// Ticks the network once a frame; kept across scene loads.
class AdNetworkDriver : public Component {
public:
    SimulatedAdNetwork* network = nullptr;
    void Update() override {
        if (network) network->Tick();
    }
};

constexpr const char* kBannerTemplate = "SimAd_Banner";
constexpr const char* kInterstitialTemplate = "SimAd_Interstitial";
constexpr const char* kRewardedTemplate = "SimAd_Rewarded";
const AdError kNoFill{3, "No fill"};
const AdError kOffline{2, "Network error"};
}  // namespace

SimulatedAdNetwork::SimulatedAdNetwork() = default;

SimulatedAdNetwork::~SimulatedAdNetwork() {
    // The driver's object can outlive the network, so its back pointer is cleared to keep Update
    // from ticking a destroyed network.
    if (auto* d = static_cast<AdNetworkDriver*>(driver_.get())) d->network = nullptr;
}

void SimulatedAdNetwork::EnsureDriver() {
    if (driver_.get()) return;
    GameObject* o = GameObject::Create("SimulatedAdNetwork");
    GameObject::DontDestroyOnLoad(o);
    auto* d = o->AddComponent<AdNetworkDriver>();
    d->network = this;
    driver_ = d;
    bannerObj_ = fullScreenObj_ = nullptr;  // a fresh world took the old pictures with it
}

void SimulatedAdNetwork::Later(double seconds, std::function<void()> fn) {
    EnsureDriver();
    // Real time is used, so the answers do not depend on the game's own clock.
    pending_.push_back({Time::realtimeSinceStartup() + seconds, std::move(fn)});
}

void SimulatedAdNetwork::Tick() {
    const double now = Time::realtimeSinceStartup();
    for (size_t i = 0; i < pending_.size();) {
        if (pending_[i].at > now) {
            ++i;
            continue;
        }
        // The function is moved out and its entry erased before the call, because it may queue
        // more work and reallocate the vector, or show an ad and so run Tick again from inside.
        // The index stays put after an erase since the next entry slides into its place. Due
        // entries run in the order they were queued, not by due time.
        auto fn = std::move(pending_[i].fn);
        pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(i));
        if (fn) fn();
    }
    if (!fullScreenObj_) return;
    const double elapsed = now - shownAt_;
    // With a 5 second rewarded ad and 1.2 seconds gone, 3.8 are left and the label reads 4. At
    // zero or below the label goes blank, but the ad stays up until it is closed.
    const double left = fullScreen_ == FullScreen::Rewarded ? settings.rewardedSeconds - elapsed
                                                            : settings.interstitialCloseAfter - elapsed;
    if (GameObject* count = fullScreenObj_->FindChild("CountLabel"))
        if (auto* label = count->GetComponent<UILabel>())
            label->SetText(left > 0 ? std::to_string(static_cast<int>(std::ceil(left))) : "");
    if (GameObject* close = fullScreenObj_->FindChild("CloseButton")) close->SetActive(CanCloseFullScreenAd());
}

void SimulatedAdNetwork::RequestConsentInfoUpdate(bool, Done done) {
    Later(0.0, [done] {
        if (settings.consentUpdateFails) done(AdError{1, "Consent information is unavailable"});
        else done(std::nullopt);
    });
}

void SimulatedAdNetwork::LoadAndShowConsentForm(Done dismissed) {
    // The desktop has no one to ask for consent on behalf of a network that tracks nothing.
    LOG_INFO("[ads] consent form shown and accepted");
    Later(0.0, [dismissed] { dismissed(std::nullopt); });
}

void SimulatedAdNetwork::Initialize(std::function<void()> completed) { Later(0.0, std::move(completed)); }

void SimulatedAdNetwork::Load(Done done, std::function<void()> onFilled) {
    Later(settings.loadSeconds, [this, done, onFilled] {
        if (settings.offline) return done(kOffline);
        // The random draw happens only for a rate below 1, so a full fill rate leaves the stream
        // untouched. At a rate of 0.25, a draw of 0.25 or more means no ad.
        if (settings.fillRate < 1.0f && fill_.value() >= settings.fillRate) return done(kNoFill);
        // The loaded flag is set before the caller hears of success, so its callback can show the
        // ad straight away.
        onFilled();
        done(std::nullopt);
    });
}

GameObject* SimulatedAdNetwork::Build(const char* templateName) {
    EnsureDriver();
    std::vector<std::string> errors;
    GameObject* o = UITemplates::InstantiateChecked(templateName, nullptr, errors);
    // Template errors are only logged, and the object may still be usable; callers must cope with
    // null.
    for (const auto& e : errors) LOG_WARN("[ads] {}: {}", templateName, e);
    if (o) GameObject::DontDestroyOnLoad(o);
    return o;
}

void SimulatedAdNetwork::CreateBanner(const std::string&) {
    bannerCreated_ = true;
    bannerLoaded_ = false;
    bannerShown_ = true;  // a new banner shows itself once loaded, as the SDKs do
    SyncBanner();
}

void SimulatedAdNetwork::LoadBanner(Done done) {
    Load(done, [this] {
        bannerLoaded_ = true;
        SyncBanner();
    });
}

void SimulatedAdNetwork::ShowBanner() {
    bannerShown_ = true;
    SyncBanner();
}

void SimulatedAdNetwork::HideBanner() {
    bannerShown_ = false;
    SyncBanner();
}

void SimulatedAdNetwork::SyncBanner() {
    const bool visible = BannerVisible();
    // The picture is built the first time the banner becomes visible and afterwards only switched
    // on and off. An impression is therefore paid once per built picture, not for each ShowBanner.
    if (visible && !bannerObj_) {
        bannerObj_ = Build(kBannerTemplate);
        if (bannerObj_) Paid(AdFormat::Banner);
    }
    if (bannerObj_) bannerObj_->SetActive(visible);
}

float SimulatedAdNetwork::BannerHeightPixels() const {
    const int width = static_cast<int>(Engine::Get().renderer().outputSize().x);
    // Integer division rounds the scale down to a whole number: if the standard width were 320, an
    // output 1000 pixels wide would give a scale of 3.
    return kStandardBannerHeight * static_cast<float>(width / static_cast<int>(kStandardBannerWidth));
}

void SimulatedAdNetwork::LoadInterstitial(const std::string&, Done done) {
    Load(done, [this] { interstitialLoaded_ = true; });
}

void SimulatedAdNetwork::ShowInterstitial() {
    if (!interstitialLoaded_) return;
    interstitialLoaded_ = false;
    ShowFullScreen(FullScreen::Interstitial);
}

void SimulatedAdNetwork::DestroyInterstitial() {
    interstitialLoaded_ = false;
    // Ends a showing interstitial without raising interstitialClosed, unlike CloseFullScreenAd.
    if (fullScreen_ == FullScreen::Interstitial) EndFullScreen();
}

void SimulatedAdNetwork::LoadRewarded(const std::string&, Done done) {
    Load(done, [this] { rewardedLoaded_ = true; });
}

void SimulatedAdNetwork::ShowRewarded() {
    if (!rewardedLoaded_ || settings.failToShow) {
        // A held ad that is told to fail stays loaded, since the flag is cleared only on the path
        // that shows it.
        const AdError error = rewardedLoaded_ ? AdError{4, "The ad could not be shown"} : AdError{5, "No ad loaded"};
        Later(0.0, [this, error] {
            if (events.rewardedFailedToShow) events.rewardedFailedToShow(error);
        });
        return;
    }
    rewardedLoaded_ = false;
    ShowFullScreen(FullScreen::Rewarded);
    // Queued after ShowFullScreen has already run its own Tick, so the opened event waits for a
    // later Tick and follows the paid event.
    Later(0.0, [this] {
        if (events.rewardedOpened) events.rewardedOpened();
    });
}

void SimulatedAdNetwork::ShowFullScreen(FullScreen kind) {
    // An ad still on screen is removed first, with no closed event, so at most one full-screen
    // picture exists.
    EndFullScreen();
    fullScreen_ = kind;
    shownAt_ = Time::realtimeSinceStartup();
    fullScreenObj_ = Build(kind == FullScreen::Rewarded ? kRewardedTemplate : kInterstitialTemplate);
    if (fullScreenObj_)
        if (GameObject* close = fullScreenObj_->FindChild("CloseButton"))
            if (auto* b = close->GetComponent<UIButton>()) b->AddOnClick([this] { CloseFullScreenAd(); });
    Paid(kind == FullScreen::Rewarded ? AdFormat::Rewarded : AdFormat::Interstitial);
    // Sets the countdown and the close button before the first frame is drawn. It also runs
    // answers already due, including the paid event queued just above, so that handler runs before
    // this method returns.
    Tick();
}

bool SimulatedAdNetwork::CanCloseFullScreenAd() const {
    if (fullScreen_ == FullScreen::Rewarded) return true;  // closing early still counts as closed
    if (fullScreen_ == FullScreen::Interstitial)
        return Time::realtimeSinceStartup() - shownAt_ >= settings.interstitialCloseAfter;
    return false;
}

void SimulatedAdNetwork::CloseFullScreenAd() {
    if (!CanCloseFullScreenAd()) return;
    // The kind is saved because EndFullScreen resets it. The ad is gone before the event is
    // raised, so a handler sees no ad shown and may start another.
    const FullScreen was = fullScreen_;
    EndFullScreen();
    if (was == FullScreen::Rewarded && events.rewardedClosed) events.rewardedClosed();
    if (was == FullScreen::Interstitial && events.interstitialClosed) events.interstitialClosed();
}

void SimulatedAdNetwork::EndFullScreen() {
    fullScreen_ = FullScreen::None;
    if (fullScreenObj_) GameObject::Destroy(fullScreenObj_);
    fullScreenObj_ = nullptr;
}

void SimulatedAdNetwork::Paid(AdFormat format) {
    const AdPaidValue value{"USD", settings.paidMicros};
    // The amount is fixed when the impression happens, while the handler is looked up when the
    // answer runs. 1500 millionths are 0.0015 dollars.
    Later(0.0, [this, format, value] {
        if (events.paid) events.paid(format, value);
    });
}

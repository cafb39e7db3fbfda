/*
 * Plays an ad network whose callbacks run inside the request itself, before the call returns.
 * Requests are logged in calls first, even those that then do nothing, so a test can check what
 * was asked and in what order. Public fields choose the outcome, and the held and shown fields
 * carry a full-screen ad from load through show to close.
 */
#include "engine/platform/ScriptedAdNetwork.h"

namespace {
const AdError kNoFill{3, "No fill"};
}

void ScriptedAdNetwork::RequestConsentInfoUpdate(bool, Done done) {
    calls.push_back("consent");
    done(consentUpdateFails ? std::optional<AdError>(AdError{1, "consent unavailable"}) : std::nullopt);
}

// The form is dismissed without an error whatever the fields say; consentUpdateFails touches only
// the info update.
void ScriptedAdNetwork::LoadAndShowConsentForm(Done dismissed) {
    calls.push_back("form");
    dismissed(std::nullopt);
}

void ScriptedAdNetwork::Initialize(std::function<void()> completed) {
    calls.push_back("init");
    completed();
}

// The unit id follows a colon in the log, so Count("banner.create") matches banners of every unit
// and Count("banner.create:x") only units starting with x.
void ScriptedAdNetwork::CreateBanner(const std::string& unitId) {
    calls.push_back("banner.create:" + unitId);
    bannerCreated_ = true;
    bannerVisible = true;
}

void ScriptedAdNetwork::LoadBanner(Done done) {
    calls.push_back("banner.load");
    if (answerLoads) done(fillBanner ? std::nullopt : std::optional<AdError>(kNoFill));
}

void ScriptedAdNetwork::ShowBanner() {
    calls.push_back("banner.show");
    bannerVisible = true;
}

void ScriptedAdNetwork::HideBanner() {
    calls.push_back("banner.hide");
    bannerVisible = false;
}

void ScriptedAdNetwork::LoadInterstitial(const std::string& unitId, Done done) {
    calls.push_back("interstitial.load:" + unitId);
    if (!answerLoads) return;
    // A load without fill also drops an interstitial held from before, unlike LoadRewarded, which
    // keeps the one it has.
    interstitialHeld = fillInterstitial;
    done(fillInterstitial ? std::nullopt : std::optional<AdError>(kNoFill));
}

void ScriptedAdNetwork::ShowInterstitial() {
    calls.push_back("interstitial.show");
    if (!interstitialHeld) return;
    interstitialHeld = false;
    shown = Shown::Interstitial;
}

void ScriptedAdNetwork::DestroyInterstitial() {
    calls.push_back("interstitial.destroy");
    interstitialHeld = false;
    if (shown == Shown::Interstitial) shown = Shown::None;
}

void ScriptedAdNetwork::LoadRewarded(const std::string& unitId, Done done) {
    calls.push_back("rewarded.load:" + unitId);
    if (!answerLoads) return;
    if (fillRewarded) rewardedHeld = true;
    done(fillRewarded ? std::nullopt : std::optional<AdError>(kNoFill));
}

void ScriptedAdNetwork::ShowRewarded() {
    calls.push_back("rewarded.show");
    // Failure is reported through the event and nothing is shown, so no opened, paid or closed
    // event follows.
    if (rewardedFailsToShow || !rewardedHeld) {
        if (events.rewardedFailedToShow) events.rewardedFailedToShow(AdError{4, "failed to show"});
        return;
    }
    shown = Shown::Rewarded;
    if (events.rewardedOpened) events.rewardedOpened();
    if (events.paid) events.paid(AdFormat::Rewarded, AdPaidValue{"USD", 2500});
}

void ScriptedAdNetwork::CloseFullScreenAd() {
    // The state is cleared before the event runs, so a handler already sees no ad on screen and
    // may show the next one.
    const Shown was = shown;
    shown = Shown::None;
    if (was == Shown::Rewarded && events.rewardedClosed) events.rewardedClosed();
    if (was == Shown::Interstitial && events.interstitialClosed) events.interstitialClosed();
}

int ScriptedAdNetwork::Count(const std::string& prefix) const {
    int n = 0;
    // rfind with position 0 can match only at the start, and the comparison adds 1 or 0.
    for (const auto& c : calls) n += c.rfind(prefix, 0) == 0;
    return n;
}

/*
 * Advances the caller's counter, asks the schedule about the value it had before, and either ends
 * the ad step at once or hands over to the ad manager.
 */
#include "services/InterstitialGate.h"

#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "services/ADManager.h"

const InterstitialSchedule& InterstitialGate::Schedule() {
    // Without a configuration the schedule in use stays; one never built has no entries and an
    // interval of 3, so it shows at counts 2, 5 and 8.
    if (GameManager::version) {
        const std::string& text = GameManager::version->Ad_Frequency;
        if (!schedule_.built || text != builtFrom_) Rebuild(text);
    }
    return schedule_;
}

bool InterstitialGate::Rebuild(const std::string& adFrequency) {
    bool complete = true;
    schedule_ = InterstitialSchedule::Build(adFrequency, &complete);
    builtFrom_ = adFrequency;
    return complete;
}

void InterstitialGate::ViewInterstitail(uint64_t& userDieCount) {
    // The counter is kept whole: a counter past 2^31 must not turn into a negative index.
    const uint64_t n = userDieCount;
    userDieCount = n + 1;
    if (!Schedule().ShouldShow(n)) {
        KpUtil::SendGameEvent(GameEventType::EndViewAds, nullptr);
        return;
    }
    shownAtCalls.push_back(n + 1);
    KpUtil::SendGameEvent(GameEventType::StartViewAds, nullptr);
    ADManager::Instance()->ViewInterstitail();
}

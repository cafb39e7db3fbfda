/*
 * Passes ad requests on to ADManager, unless scriptedAnswer is set: it then takes over the video
 * request, including the call of `done`.
 */
#include "progress/MetaAds.h"

#include "services/ADManager.h"

namespace MetaAds {

void ViewVideo(ADType placement, std::function<void(bool)> done) {
    if (scriptedAnswer) {
        scriptedAnswer(placement, std::move(done));
        return;
    }
    ADManager::Instance()->ViewVideo(placement, std::move(done));
}

int GetChargeTimeSec(ADType placement) {
    return ADManager::Instance()->GetChargeTimeSec(placement);
}

}  // namespace MetaAds

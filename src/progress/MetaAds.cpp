#include "progress/MetaAds.h"

#include "engine/Log.h"
#include "tables/TableManager.h"

namespace MetaAds {

void ViewVideo(Placement placement, std::function<void(bool)> done) {
    if (network) {
        network(placement, std::move(done));
        return;
    }
    LOG_WARN("rewarded ad {} asked for with no ad network; reported as not watched", static_cast<int>(placement));
    if (done) done(false);
}

int GetChargeTimeSec(Placement placement) {
    // The two upgrade placements read the upgrade row (the fifth) of the ad table.
    const TableContext_Data* data = TableManager::Exists() ? TableManager::Instance()->GetData() : nullptr;
    const int base = data && data->ad_list.size() > 4 ? data->ad_list[4].chargetime : 0;
    switch (placement) {
        case Placement::Upgrade: return base * 5;
        case Placement::Upgrade_Gacha: return base * 10;
        default: return 0;
    }
}

}  // namespace MetaAds

/*
 * Tracks when each free-coin row was last watched and pays its coins after the cool-down has run
 * out. ViewAds asks GetRemainSeconds before paying, so the payout and the time shown to a caller
 * follow one rule, and both rest on the times kept in lastAdsTimeDict.
 */
#include "core/GameEventType.h"
#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "progress/AdCoolDown.h"
#include "progress/DataManager.h"
#include "progress/UserData.h"

void UserData::CurrencyInfo::RefreshDictionary(const Currency_Node& row) {
    if (row.purchase_type != PurchaseType::ADS) return;
    // An existing time is left alone; MinValue marks a row that has not been watched yet.
    lastAdsTimeDict.try_emplace(row.idx, DateTime::MinValue());
}

int32_t UserData::CurrencyInfo::GetRemainSeconds(const Currency_Node& row, const DateTime& utcNow) {
    RefreshDictionary(row);
    auto it = lastAdsTimeDict.find(row.idx);
    if (it == lastAdsTimeDict.end() || row.idx == kNeverCoolingRow) return 0;
    if (it->second == DateTime::MinValue()) return 0;
    it->second = AdCoolDown::NotAfter(it->second, utcNow, "free coins row " + std::to_string(row.idx));
    // When GameManager::version is set, one cool-down in seconds serves all rows. Otherwise it
    // comes from the row in minutes: a purchase_value of 5 gives 300 seconds.
    const double coolSeconds = GameManager::version ? static_cast<double>(GameManager::version->Shop_Ad_Time)
                                                    : static_cast<double>(row.purchase_value) * 60.0;
    return AdCoolDown::SecondsLeft(it->second, utcNow, coolSeconds);
}

bool UserData::CurrencyInfo::ViewAds(const Currency_Node& row, const DateTime& utcNow) {
    if (row.purchase_type != PurchaseType::ADS) {
        LOG_ERROR("free coins: row {} is not a free-coin row (type {})", row.idx,
                  static_cast<int>(row.purchase_type));
        return false;
    }
    if (GetRemainSeconds(row, utcNow) > 0) return false;
    lastAdsTimeDict[row.idx] = utcNow;
    DataManager::GetData().commonInfo.UpdateCoin(row.reward_value);
    DataManager::SetUserData();  // the coins are stored before the screen's cool-down is
    KpUtil::SendGameEvent(GameEventType::Watch_Ads_Currency_Complete, nullptr);
    return true;
}

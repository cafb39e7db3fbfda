#include "app/LoopReport.h"

#include "engine/World.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/UI_GameOver.h"
#include "progress/DataManager.h"
#include "progress/UI_Main.h"

nlohmann::json LoopReport::Revives() {
    const int ad = InGameUI_ViewAds::acceptedByAd;
    const int coin = InGameUI_ViewAds::acceptedByCoin;
    return {{"free", revives - ad - coin}, {"ad", ad}, {"coin", coin}};
}

nlohmann::json LoopReport::LastResult() {
    const GameOverResult& r = UI_GameOver::lastResult;
    if (!r.valid) return nullptr;
    return {{"score", r.score}, {"coins", r.coins}, {"bonusCoins", r.bonusCoins}, {"newBest", r.newBest}};
}

nlohmann::json LoopReport::Lobby() {
    const UI_Main* lobby = World::Get().FindObjectOfType<UI_Main>();
    const int box = DataManager::IsNull() ? 0 : DataManager::GetData().commonInfo.ViewRewardCnt;
    return {{"badges", lobby ? nlohmann::json(lobby->ShownBadges()) : nlohmann::json::array()},
            {"rewardBox", box},
            {"rewardBoxOpened", UI_Main::rewardBoxOpened}};
}

/*
 * Counts revives, offers and banked results from game events and puts them into JSON beside the
 * counters of the UI classes and the saved record. Awake registers the events that HandleGameEvent
 * handles. The counters are static, so the JSON builders need no instance, and they run on across
 * runs; only offersThisRun goes back to zero at a game start.
 */
#include "app/LoopReport.h"

#include <algorithm>

#include "engine/World.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/UI_GameOver.h"
#include "progress/DataManager.h"
#include "progress/UI_Main.h"

void LoopReport::Awake() {
    for (GameEventType t : {GameEventType::Resurrection_Character, GameEventType::UI_View_Complete,
                            GameEventType::OnClickButton_GameStart, GameEventType::Close_GameOverUI})
        RegisterGameEvent(t);
}

void LoopReport::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Resurrection_Character: ++revives; break;
        case GameEventType::UI_View_Complete:
            if (ge.ReadEnum<PrefabName>() != PrefabName::InGameUI_ViewAds) break;
            ++offers;
            // Two offers in one run and one in the next leave offers at 3 and maxOffersPerRun at
            // 2.
            maxOffersPerRun = std::max(maxOffersPerRun, ++offersThisRun);
            break;
        case GameEventType::OnClickButton_GameStart: offersThisRun = 0; break;
        case GameEventType::Close_GameOverUI: {
            // Counted when the results leave, once per run.
            const GameOverResult& r = UI_GameOver::lastResult;
            // viewCount identifies the showing, so a second close event for the same results adds
            // nothing; an invalid result is not counted either.
            if (!r.valid || countedView_ == UI_GameOver::viewCount) break;
            countedView_ = UI_GameOver::viewCount;
            ++banked;
            scoreSum += r.score;
            coinSum += r.coins + r.bonusCoins;
            break;
        }
        default: break;
    }
}

nlohmann::json LoopReport::Totals() {
    nlohmann::json out{{"offers", offers}, {"maxOffersPerRun", maxOffersPerRun}, {"banked", banked},
                       {"scoreSum", scoreSum}, {"coinSum", coinSum},
                       {"resultsChests", UI_GameOver::chestsOpened}};
    // Without a DataManager the "record" key is absent, so readers must not take it for granted.
    if (!DataManager::IsNull()) {
        const auto& c = DataManager::GetData().commonInfo;
        out["record"] = {{"totalScore", c.totalScore}, {"playCount", c.InGamePlayCount}, {"coin", c.coin},
                         {"highScore", c.highScore}, {"UserDieCount", c.UserDieCount}};
    }
    return out;
}

// Free revives are what remains: 5 revives with 2 by ad and 1 by coin give 2. The sum holds only
// if each accepted offer has also raised its Resurrection_Character event.
nlohmann::json LoopReport::Revives() {
    const int ad = InGameUI_ViewAds::acceptedByAd;
    const int coin = InGameUI_ViewAds::acceptedByCoin;
    return {{"free", revives - ad - coin}, {"ad", ad}, {"coin", coin}};
}

nlohmann::json LoopReport::LastResult() {
    const GameOverResult& r = UI_GameOver::lastResult;
    // nullptr becomes a JSON null, which tells "no results yet" from a run that scored 0.
    if (!r.valid) return nullptr;
    return {{"score", r.score}, {"coins", r.coins}, {"bonusCoins", r.bonusCoins}, {"newBest", r.newBest}};
}

nlohmann::json LoopReport::Lobby() {
    const UI_Main* lobby = World::Get().FindObjectOfType<UI_Main>();
    const int box = DataManager::IsNull() ? 0 : DataManager::GetData().commonInfo.ViewRewardCnt;
    // With no lobby object, badges is an empty array, so the key keeps its type.
    return {{"badges", lobby ? nlohmann::json(lobby->ShownBadges()) : nlohmann::json::array()},
            {"rewardBox", box},
            {"rewardBoxOpened", UI_Main::rewardBoxOpened}};
}

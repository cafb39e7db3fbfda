#pragma once
// The results of a run: banks the boost bonuses and the per-run totals, unlocks characters earned by
// score, then, once the death animation has ended and the interstitial gate has answered, plays its
// appear animation and counts the score up. From here the player plays again, goes back to the
// lobby, opens the free-coin screen or opens the chest.
#include <string>

#include "progress/GachaReward.h"
#include "progress/UIMaster.h"

class GameObject;
class UIAnimation;
class UISprite;
class UICollider;
class AnimationEnd;

// The figures of the last results banked, for the headless report.
struct GameOverResult {
    int score = 0;
    int coins = 0;
    int bonusCoins = 0;
    bool newBest = false;
    bool valid = false;
};

class UI_GameOver : public UIMaster {
public:
    static constexpr double kCountUpSeconds = 1.0;   // maxTime
    static constexpr int kCountUpTicks = 20;         // at most this many "SFX_23" ticks
    static constexpr double kAppearTimeout = 3.0;    // simulation seconds the count-up waits for the appear animation
    static constexpr double kBeforeCountUp = 0.75;   // simulation seconds
    static constexpr double kAfterCountUp = 0.5;     // simulation seconds

    static inline bool isFirstOpen = true;
    static inline bool isMainAnimationPlaying = false;
    static inline bool isEnableClose = false;
    static inline int viewCount = 0;

    static inline GameOverResult lastResult;
    static inline int chestsOpened = 0;  // results chests drawn since start (headless report)

    UILabel* titleLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* rHishScoreLabel = nullptr;
    UILabel* rScoreLabel = nullptr;
    UILabel* rRewardLabel = nullptr;
    UILabel* rCoinLabel = nullptr;
    UILabel* playAgainLabel = nullptr;  // with its shadow label below it
    UILabel* getCoinLabel = nullptr;
    UILabel* gachaPriceLabel = nullptr;
    UILabel* gachaAdsLabel = nullptr;
    GameObject* gachaButtonObj = nullptr;
    UISprite* GachaAddItemSpr = nullptr;
    GameObject* CoinLabel = nullptr;  // coin price mark
    GameObject* AdsLabel = nullptr;   // ad price mark
    UIAnimation* gachaAnim = nullptr;
    GameObject* rewardContentObject = nullptr;
    UIButton* rewardCloseButton = nullptr;
    GachaReward::Display chest;
    UIAnimation* mainAnim = nullptr;
    GameObject* newHighScoreFXObj = nullptr;
    GameObject* FlagAnim = nullptr;
    UIButton* closeButton = nullptr;
    UIButton* playButton = nullptr;
    UIButton* coinsButton = nullptr;
    UIButton* shareButton = nullptr;
    UIButton* gachaButton = nullptr;

    int gachaPrice = 100;
    int adviewValue = 4;
    bool isAdView = false;
    std::string coinText;
    int rewardScoreValue = 0;
    bool isRewardGacha = false;
    bool isRewardGacha2 = false;
    bool countUpRunning = false;  // the count-up routine is on (the bot waits or taps)
    bool counting = false;        // the score is counting up: a tap now skips to the end
    bool chestBusy = false;       // from the chest press (and its ad) to the end of the opening

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void SetUI();
    void OnClickButton_Close();
    void OnClickButton_Play();
    void OnClickButton_Shop();
    void OnClickButton_Share();
    void OnClickButton_Gacha();
    void RewardGacha(bool isCoinPrice);
    static void ScoreEventLogCheck(float score);

private:
    Routine MainAnimation();
    void SetTouches(bool on);
    void UnlockScoreCharacters();
    void ChestDone();
    RoutineHandle countUp_ = kInvalidRoutine;
    AnimationEnd* mainAnimEnd_ = nullptr;
};

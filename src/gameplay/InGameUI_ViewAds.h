#pragma once
// The revive offer: a ten-second countdown with a watch-an-ad button and a pay-coins button; the
// give-up button appears after two seconds. Shown by the screen manager at a fall death.
#include "engine/Math.h"
#include "progress/UIMaster.h"

class GameObject;

class InGameUI_ViewAds : public UIMaster {
public:
    static constexpr int kCountFrom = 10;     // seconds on the countdown
    static constexpr int kGiveUpFrom = 8;     // the give-up button shows from this number on
    static inline const Color BtnEffColorEnable{0.16078432f, 0.2901961f, 0.62352943f, 1.0f};
    static inline const Color BtnEffColorDisable{0.33333334f, 0.33333334f, 0.33333334f, 1.0f};

    // Off while a replay is verified: the recorded answer decides, not the countdown's end.
    static inline bool countdownDecides = true;

    int revivePrice = 100;  // coins; "revive_price"
    UILabel* contentLabel = nullptr;
    UILabel* freeLabel = nullptr;  // with its shadow label below it
    UILabel* endLabel = nullptr;   // with its shadow label below it
    UILabel* priceLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* countLabel = nullptr;  // with its shadow label below it
    GameObject* endGameObj = nullptr;
    UIButton* AdsButton = nullptr;
    UIButton* CoinButton = nullptr;
    UIButton* EndButton = nullptr;
    bool ViewVideoStart = false;
    // Offers accepted since start, by how they were paid (the headless report).
    static inline int acceptedByAd = 0;
    static inline int acceptedByCoin = 0;
    int shownCount = 0;  // the number on the countdown now

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void SetUI();
    void ReviveCheck(bool isRevive);
    void OnClickButton_Ads();
    void OnClickButton_Coin();
    void OnClickButton_EndGame();

private:
    Routine Countdown();
};

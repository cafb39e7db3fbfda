#pragma once
// The run's heads-up display: score and best score, coins, the score and coin boost badges, the
// fever counters and gauges, the time-up bar, and the pause and coin buttons. It follows the bus
// while shown and is set up again every time it is shown.
#include <functional>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "progress/UIMaster.h"

class UIAnimator;
class UIProgressBar;
class UISprite;

class InGameUI_Main : public UIMaster {
public:
    // What the HUD reads every frame from the run's camera (time-up speed-up) and fever
    // controller; tests put in their own.
    struct RunReadings {
        std::function<bool()> timeUpActive;
        std::function<float()> timeUpBarValue;  // 1 = the whole speed-up left
        std::function<bool()> feverActive;
        std::function<float()> feverBarValue;   // 1 = the whole fever phase left
        std::function<int()> feverPointsHeld;
        std::function<void(Vec3)> setFeverUIPos;  // where flying fever points go
    };
    static RunReadings& readings();

    UILabel* scoreLabel = nullptr;
    UILabel* highScore = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* scoreItemLabel = nullptr;
    UILabel* coinItemLabel = nullptr;
    GameObject* enableScoreItem = nullptr;
    GameObject* enableCoinItem = nullptr;
    UILabel* comboLabel = nullptr;
    GameObject* comboEffect = nullptr;
    UILabel* feverLabel = nullptr;
    UILabel* feverCountLabel = nullptr;
    UIProgressBar* feverBar = nullptr;
    UIProgressBar* TimeUpBar = nullptr;
    GameObject* TimeLine = nullptr;
    UIAnimator* FeverPointAnim = nullptr;
    GameObject* FeverObj = nullptr;
    GameObject* Anchor_TR = nullptr;
    UISprite* fireSprite = nullptr;
    UIButton* pauseButton = nullptr;
    UIButton* currencyButton = nullptr;

    float scoreAddPercent = 0.5f;
    float coinAddPercent = 0.5f;
    bool isPlaying = false;
    // Off while a fetched run is watched: leaving the game must not pause a run whose pauses are
    // the replay's own.
    static inline bool pausesOnLeave = true;
    int feverCount = 0;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void HandleGameEvent(GameEvent& ge) override;

    void SetUI();
    void RefreshFeverPoint();
    void OnClickButton_Pause();
    void OnClickButton_Currency();

    // The score the HUD shows right now.
    int shownScore() const { return shownScore_; }
    // "+{0}%": thousands separators, at most one decimal, no digits at all for 0.
    static std::string FormatAddPercent(float percent);

    // The labels at their template size, or `AccessibilityOptions::kLargeHudTextScale` times it
    // when the player asked for larger HUD text.
    void ApplyTextScale();
    float textScale() const { return textScale_; }

private:
    void SetScore(int score);
    void RegisterHidden();
    void ResetFeverCount();
    Routine RefreshFeverPointLater();

    struct LabelBase {
        UILabel* label = nullptr;
        int fontSize = 0;
        int minFontSize = 0;
        Vec2 size{};
        Vec2 effectDistance{};
        Vec3 position{};
    };
    std::vector<LabelBase> labelBases_;  // every label of the HUD as the template made it
    float textScale_ = 1.0f;
    int shownScore_ = 0;
};

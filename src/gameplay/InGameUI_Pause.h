#pragma once
// The pause screen of a run: the run and best scores, the coin balance, the current quest with
// its reward, the music and effect switches, and the button back into the run.
#include "progress/UIMaster.h"

class UIProgressBar;
class UISprite;
class UITexture;

class InGameUI_Pause : public UIMaster {
public:
    UILabel* titleLabel = nullptr;
    UILabel* headScoreLabel = nullptr;
    UILabel* headHighScoreLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UILabel* currentScoreLabel = nullptr;
    UILabel* highScoreLabel = nullptr;
    UILabel* questDescLabel = nullptr;
    UILabel* questProgressLabel = nullptr;
    UILabel* questAllClearLabel = nullptr;
    UIProgressBar* questProgressbar = nullptr;
    UISprite* faceSprite = nullptr;
    UISprite* footSprite = nullptr;
    UISprite* itemSprite = nullptr;
    UISprite* bgmSprite = nullptr;
    UISprite* sfxSprite = nullptr;
    GameObject* rewardCoin = nullptr;
    GameObject* rewardCharacter = nullptr;
    GameObject* rewardItem = nullptr;
    GameObject* questProgressingObj = nullptr;
    GameObject* questAllClearObj = nullptr;
    UITexture* stageBgTexture = nullptr;
    std::string stageBgProcessing = "textures/quest_bg_processing.png";
    std::string stageBgCompleted = "textures/quest_bg_completed.png";
    UIButton* bgmButton = nullptr;
    UIButton* sfxButton = nullptr;
    UIButton* backButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;

    void SetUI();
    void OnClickButton_BGM();
    void OnClickButton_SFX();
    void OnClickButton_Back();

private:
    void SetQuest();
    void RefreshSwitches();
};

#pragma once
// The settings screen: music, effects and notification switches; sign-in with the one-time bonus
// chest; cloud save and load; linking another device to this player, or this device to another
// player; sharing; the new-version link; the chest odds; the community, terms
// and privacy pages and the credits; and below them our reduced-motion and larger-HUD-text switches.
#include <array>

#include "progress/GachaReward.h"
#include "progress/UIMaster.h"

class UIGrid;
class UISprite;

class UI_Config : public UIMaster {
public:
    static constexpr const char* kOnSprite = "Btn_Bg09";
    static constexpr const char* kOffSprite = "Btn_Bg15";

    // Each switch: [0] shown when on, [1] when off, and the button that flips it.
    std::array<GameObject*, 2> MusicOption{};
    std::array<GameObject*, 2> EffSoundOption{};
    std::array<GameObject*, 2> NotificationOption{};
    std::array<GameObject*, 2> ReducedMotionOption{};
    std::array<GameObject*, 2> LargeTextOption{};
    UIButton* MusicButton = nullptr;
    UIButton* EffSountButton = nullptr;
    UIButton* NotifictionButton = nullptr;
    UIButton* ReducedMotionButton = nullptr;
    UIButton* LargeTextButton = nullptr;

    GameObject* newIcon = nullptr;      // the new-version badge on the update button
    GameObject* loginIcon = nullptr;    // the sign-in button
    GameObject* loginReward = nullptr;  // the bonus badge on it
    UIGrid* buttonGrid = nullptr;
    GachaReward::Display reward;
    GameObject* rewardContent = nullptr;
    GameObject* MainBg = nullptr;

    UILabel* titleLabel = nullptr;
    UILabel* termsLabel = nullptr;
    UILabel* chestOddsLabel = nullptr;
    UILabel* shareLabel = nullptr;
    UILabel* updateLabel = nullptr;
    UILabel* versionLabel = nullptr;
    UIButton* loginButton = nullptr;
    UIButton* cloudSaveButton = nullptr;
    UIButton* cloudLoadButton = nullptr;
    UIButton* linkCodeButton = nullptr;    // shows this player's link code for another device
    UIButton* linkDeviceButton = nullptr;  // links this device to an existing player
    UIButton* shareButton = nullptr;
    UIButton* updateButton = nullptr;
    UIButton* chestOddsButton = nullptr;
    UIButton* communityButton = nullptr;
    UIButton* termsButton = nullptr;
    UIButton* creditsButton = nullptr;       // the privacy page, as the button has always done
    UIButton* creditScreenButton = nullptr;  // the credits screen
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;

    // Shows a switch as on ([0], "Btn_Bg09") or off ([1], "Btn_Bg15").
    static void ShowSwitch(const std::array<GameObject*, 2>& option, UIButton* button, bool on);
    // Every switch from its stored setting.
    void RefreshSwitches();

    void OnClickButton_Music();
    void OnClickButton_EffSound();
    void OnClickButton_Notification();
    void OnClickButton_Credits();
    void OnClickButton_LoginTry();

private:
    // A button that plays "SFX_1" and then acts.
    void Button(UIButton* button, std::function<void()> action);
    void BindSwitch(TemplateBinder& binder, const char* name, std::array<GameObject*, 2>& option, UIButton*& button);
};

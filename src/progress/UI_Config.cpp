/*
 * Binds the settings screen's widgets by name, wires its buttons to settings, links or other
 * screens, and keeps the switches in step with the stored settings. BindTemplate must run before
 * Awake, which attaches actions to the buttons it found; OnEnable then refreshes captions and
 * switches, and Update re-evaluates the badges and the sign-in button every frame. The screen
 * holds no copy of a setting: a click writes the opposite value to its owner, such as AudioManager
 * or AccessibilityOptions, then draws the switch from what that owner reports.
 */
#include "progress/UI_Config.h"

#include <string>

#include "core/AppVersion.h"
#include "core/GameManager.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "presentation/AccessibilityOptions.h"
#include "presentation/AudioManager.h"
#include "progress/LoginBonus.h"
#include "progress/UI_DeviceLink.h"
#include "progress/ShareScreenShotStatic.h"
#include "services/GameLinks.h"
#include "services/GameServiceManager.h"
#include "services/NotificationManager.h"

// Builds the paths of one switch from its row name: "Music" gives "MusicOption/On",
// "MusicOption/Off" and "MusicButton". The order in the pair matters, since ShowSwitch takes [0]
// as the on object and [1] as the off one.
void UI_Config::BindSwitch(TemplateBinder& binder, const char* name, std::array<GameObject*, 2>& option,
                           UIButton*& button) {
    const std::string row(name);
    option = {binder.Object(row + "Option/On"), binder.Object(row + "Option/Off")};
    button = binder.Get<UIButton>(row + "Button");
}

void UI_Config::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    BindSwitch(binder, "Music", MusicOption, MusicButton);
    BindSwitch(binder, "EffSound", EffSoundOption, EffSountButton);
    BindSwitch(binder, "Notification", NotificationOption, NotifictionButton);
    BindSwitch(binder, "ReducedMotion", ReducedMotionOption, ReducedMotionButton);
    BindSwitch(binder, "LargeText", LargeTextOption, LargeTextButton);
    newIcon = binder.Object("UpdateButton/NewIcon");
    // The same node is bound twice: here as the object that Update shows and hides, and further
    // down as loginButton for its click.
    loginIcon = binder.Object("LoginButton");
    loginReward = binder.Object("LoginButton/LoginReward");
    buttonGrid = binder.Get<UIGrid>("ButtonGrid");
    rewardContent = binder.Object("RewardContent");
    reward = GachaReward::BindDisplay(binder, "RewardContent");
    MainBg = binder.Object("MainBg");
    titleLabel = binder.Get<UILabel>("TitleLabel");
    termsLabel = binder.Get<UILabel>("TermsLabel");
    chestOddsLabel = binder.Get<UILabel>("ChestOddsButton/Label");
    shareLabel = binder.Get<UILabel>("ShareButton/Label");
    updateLabel = binder.Get<UILabel>("UpdateButton/Label");
    versionLabel = binder.Get<UILabel>("VersionLabel");
    loginButton = binder.Get<UIButton>("LoginButton");
    cloudSaveButton = binder.Get<UIButton>("CloudSaveButton");
    cloudLoadButton = binder.Get<UIButton>("CloudLoadButton");
    linkCodeButton = binder.Get<UIButton>("LinkCodeButton");
    linkDeviceButton = binder.Get<UIButton>("LinkDeviceButton");
    shareButton = binder.Get<UIButton>("ShareButton");
    updateButton = binder.Get<UIButton>("UpdateButton");
    chestOddsButton = binder.Get<UIButton>("ChestOddsButton");
    communityButton = binder.Get<UIButton>("CommunityButton");
    termsButton = binder.Get<UIButton>("TermsButton");
    // Node and member differ here: the "PrivacyButton" node drives creditsButton, whose click
    // opens the privacy page, while the credits screen hangs on creditScreenButton.
    creditsButton = binder.Get<UIButton>("PrivacyButton");
    creditScreenButton = binder.Get<UIButton>("CreditScreenButton");
    closeButton = binder.Get<UIButton>("CloseButton");
}

// The action is moved into the click handler, so it lives as long as the handler does. The sound
// comes first, ahead of whatever screen or page the action opens.
void UI_Config::Button(UIButton* button, std::function<void()> action) {
    OnClick(button, [action = std::move(action)] {
        PlaySound("SFX_1");
        action();
    });
}

void UI_Config::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    Button(MusicButton, [this] { OnClickButton_Music(); });
    Button(EffSountButton, [this] { OnClickButton_EffSound(); });
    Button(NotifictionButton, [this] { OnClickButton_Notification(); });
    Button(ReducedMotionButton, [this] {
        // Flips the stored option, then reads it again for the drawing, so the switch shows the
        // value that was kept.
        AccessibilityOptions::SetReducedMotion(!AccessibilityOptions::ReducedMotion());
        ShowSwitch(ReducedMotionOption, ReducedMotionButton, AccessibilityOptions::ReducedMotion());
    });
    Button(LargeTextButton, [this] {
        AccessibilityOptions::SetLargeHudText(!AccessibilityOptions::LargeHudText());
        ShowSwitch(LargeTextOption, LargeTextButton, AccessibilityOptions::LargeHudText());
    });
    Button(communityButton, [] { GameLinks::Open(GameLink::Community); });
    Button(termsButton, [] { GameLinks::Open(GameLink::Terms); });
    Button(creditsButton, [this] { OnClickButton_Credits(); });
    Button(creditScreenButton, [] { KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Credit); });
    Button(chestOddsButton, [] { KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_ChestOdds); });
    Button(cloudSaveButton, [] {
        // The dialog is opened first and told afterwards which way to go: the second event picks
        // save, and the load button below sends the same pair with ViewAlarm_CloudLoad.
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_CloudAlarm);
        KpUtil::SendGameEvent(GameEventType::ViewAlarm_CloudSave, nullptr);
    });
    Button(cloudLoadButton, [] {
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_CloudAlarm);
        KpUtil::SendGameEvent(GameEventType::ViewAlarm_CloudLoad, nullptr);
    });
    Button(linkCodeButton, [] { UI_DeviceLink::Show(UI_DeviceLink::Mode::ShowCode); });
    Button(linkDeviceButton, [] { UI_DeviceLink::Show(UI_DeviceLink::Mode::EnterCode); });
    Button(shareButton, [] { ShareScreenShotStatic::Capture(&ShareScreenShotStatic::SendScrenShot); });
    Button(updateButton, [] { GameServiceManager::Instance()->GoStore(); });
    Button(loginButton, [this] { OnClickButton_LoginTry(); });
    // Wired through OnClick directly, because Button would play "SFX_1" and closing sounds
    // "SFX_2".
    OnClick(closeButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_Config);
    });
    GachaReward::PutAwayOnTap(reward, rewardContent);
}

void UI_Config::Start() { FitMainBgToSmallScreen(MainBg); }

void UI_Config::OnEnable() {
    SetCaption(titleLabel, "lobby_0004");
    SetCaption(termsLabel, "lobby_0010");
    SetCaption(chestOddsLabel, "lobby_0012");
    SetCaption(shareLabel, "btn_0022");
    SetCaption(updateLabel, "lobby_0034");
    KpUtil::SetText(versionLabel, std::string("v") + kSkyhopVersion);
    RefreshSwitches();
    // Without this, a reward left open when the screen was last closed would still be showing on
    // the next visit.
    ShowObject(rewardContent, false);
}

void UI_Config::Update() {
    // Sampled before ShowObject below changes it, so it tells the state the last frame left.
    const bool loginWasHidden = loginIcon && !loginIcon->activeSelf();
    ShowObject(newIcon, GameManager::BuildVersionCheck());
    ShowObject(loginReward, LoginBonus::BadgeVisible());
    ShowObject(loginIcon, LoginBonus::ButtonVisible());
    // The grid is laid out again on every frame that starts with the sign-in button hidden. A
    // button hidden in frame 10 thus leads to a new layout from frame 11 on, and one shown again
    // in frame 20 is placed in frame 20 itself.
    if (loginWasHidden && buttonGrid) buttonGrid->Reposition();
}

void UI_Config::ShowSwitch(const std::array<GameObject*, 2>& option, UIButton* button, bool on) {
    ShowObject(option[0], on);
    ShowObject(option[1], !on);
    // A null button, or one without a UISprite on its own object, leaves just the on and off
    // objects to tell the state.
    if (auto* sprite = button ? button->gameObject().GetComponent<UISprite>() : nullptr)
        sprite->SetSpriteName(on ? kOnSprite : kOffSprite);
}

void UI_Config::RefreshSwitches() {
    AudioManager* audio = AudioManager::Instance();
    ShowSwitch(MusicOption, MusicButton, audio->IsPlayingBGM());
    ShowSwitch(EffSoundOption, EffSountButton, audio->IsPlayingSFX());
    ShowSwitch(NotificationOption, NotifictionButton, NotificationManager::IsPushingNotification());
    ShowSwitch(ReducedMotionOption, ReducedMotionButton, AccessibilityOptions::ReducedMotion());
    ShowSwitch(LargeTextOption, LargeTextButton, AccessibilityOptions::LargeHudText());
}

void UI_Config::OnClickButton_Music() {
    AudioManager* audio = AudioManager::Instance();
    // IsPlayingBGM reads the setting without an argument and stores it with one; IsPlayingSFX
    // below works the same way.
    audio->IsPlayingBGM(!audio->IsPlayingBGM());
    ShowSwitch(MusicOption, MusicButton, audio->IsPlayingBGM());
}

void UI_Config::OnClickButton_EffSound() {
    AudioManager* audio = AudioManager::Instance();
    audio->IsPlayingSFX(!audio->IsPlayingSFX());
    ShowSwitch(EffSoundOption, EffSountButton, audio->IsPlayingSFX());
}

void UI_Config::OnClickButton_Notification() {
    // Pending reminders are left alone; the next focus loss schedules by the new setting.
    NotificationManager::SetPushingNotification(!NotificationManager::IsPushingNotification());
    ShowSwitch(NotificationOption, NotifictionButton, NotificationManager::IsPushingNotification());
}

void UI_Config::OnClickButton_Credits() { GameLinks::Open(GameLink::Privacy); }

void UI_Config::OnClickButton_LoginTry() { LoginBonus::Try(*this, reward, rewardContent); }

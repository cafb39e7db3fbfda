// The settings, credits, rate and quit screens on their real templates: the switches and what
// they change, the links, the cloud dialogs, the sign-in bonus, the credits scroll and the
// one-time rate prompt.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/ShareSheet.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "engine/ui/UIWidget.h"
#include "presentation/AccessibilityOptions.h"
#include "presentation/AudioManager.h"
#include "progress/LoginBonus.h"
#include "progress/SharedImage.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_CloudAlarm.h"
#include "progress/UI_Config.h"
#include "progress/UI_Credit.h"
#include "progress/UI_RateAPP.h"
#include "services/GameLinks.h"
#include "services/GameServiceManager.h"
#include "services/NotificationManager.h"
#include "services/OnlineServices.h"
#include "support/ScopedEnv.h"

namespace {

// The single gacha row with probability 1 makes every chest pay exactly 30 coins, and the single
// push row makes every schedule hold exactly one notification. The tests below count on both
// numbers.
constexpr const char* kSettingsData = R"({
  "character_list": [{"idx": 1, "type": "KOVA", "char_type": "FREE"}],
  "gacha_list": [{"idx": 1, "reward_type": "COIN", "reward_count": 30, "probability": 1}],
  "push_list": [{"idx": 1, "type": "recent", "time": 3600, "caption_name": "t1", "caption_desc": "d1"}]
})";
// Real clips of the built content.
constexpr const char* kSettingsSounds = R"({"sound_list": [
  {"sound_type": "BGM", "sound_name": "BGM_1", "file_path": "sounds/", "file_name": "BGM_1.wav", "sound_size": 0.5, "loop": true},
  {"sound_type": "BGM", "sound_name": "BGM_3", "file_path": "sounds/", "file_name": "BGM_3.wav", "sound_size": 0.5, "loop": true},
  {"sound_type": "SFX", "sound_name": "SFX_1", "file_path": "sounds/", "file_name": "SFX_1.wav", "sound_size": 1},
  {"sound_type": "SFX", "sound_name": "SFX_2", "file_path": "sounds/", "file_name": "SFX_2.wav", "sound_size": 1}
]})";

class SettingsScreensTest : public UIControllerFixture {
protected:
    // Everything the screens talk to is in place before Boot: tables before the audio that reads
    // its sound list, the recording center before the local push set-up, and the link handler
    // before any button can be pressed.
    void SetUp() override {
        UIControllerFixture::SetUp();
        OnlineServices::ResetForTests();
        TableManager::Instance()->LoadTables("{}", kSettingsData, kSettingsSounds);
        audio = AudioManager::Instance();
        audio->Init();
        auto center = std::make_unique<RecordingNotifications>([] { return 0.0; });
        // The raw pointer is taken before the move, since NotificationCenter owns the object from
        // the next line on.
        notifications = center.get();
        NotificationCenter::Install(std::move(center));
        NotificationManager::Instance()->Init_LocalPush();
        // Links are recorded instead of opened, and true tells the caller that the opening worked.
        // The handler captures this, so it must not outlive the test.
        UrlOpener::SetHandler([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        Boot();
    }
    // Drops the handler that points at this fixture and the recording center before the base is
    // torn down. The notifications pointer must not be used after that.
    void TearDown() override {
        UrlOpener::SetHandler(nullptr);
        NotificationCenter::Install(nullptr);
        UIControllerFixture::TearDown();
    }
    // Shows the screen, runs one frame so that it can start up, and returns its component, or null
    // if the screen has no object. That frame counts as game time, which matters to the credits
    // test.
    template <typename T>
    T* Open(PrefabName name) {
        View(name);
        StepFrames(1);
        GameObject* o = ui->GetObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    UI_Config* Settings() { return Open<UI_Config>(PrefabName::UI_Config); }
    // Asks the audio source itself whether it sounds. IsPlayingBGM and IsPlayingSFX report the
    // player's switch instead, so a test needs both to tell a stored setting from its effect.
    bool MusicSounds() const { return audio->instanceAudioSource[0].mAudioSource.isPlaying(); }
    // A switch as the player sees it: [0] and the on look, or [1] and the off look.
    static bool ShownOn(const std::array<GameObject*, 2>& option, UIButton* button) {
        const std::string look = button->gameObject().GetComponent<UISprite>()->spriteName;
        EXPECT_NE(option[0]->activeSelf(), option[1]->activeSelf());
        EXPECT_EQ(look, option[0]->activeSelf() ? UI_Config::kOnSprite : UI_Config::kOffSprite);
        return option[0]->activeSelf();
    }

    AudioManager* audio = nullptr;
    RecordingNotifications* notifications = nullptr;
    std::vector<std::string> opened;
};

TEST_F(SettingsScreensTest, MusicOffStopsAtOnceAndOnRestartsTheRememberedMusic) {
    // Start-up asked for BGM_1 and the lobby plays BGM_3 over it; BGM_1 is what music resumes.
    ASSERT_EQ(audio->PlayingMusicName(), "BGM_3");
    UI_Config* settings = Settings();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(ShownOn(settings->MusicOption, settings->MusicButton));
    // No frame is stepped between this press and the next check, so the music has to stop inside
    // the click itself.
    settings->MusicButton->Click();
    EXPECT_FALSE(MusicSounds()) << "stopped in the same frame";
    EXPECT_FALSE(ShownOn(settings->MusicOption, settings->MusicButton));
    EXPECT_FALSE(audio->IsPlayingBGM());
    // A few frames on, nothing may have started the music again.
    StepFrames(5);
    EXPECT_FALSE(MusicSounds());
    settings->MusicButton->Click();
    EXPECT_EQ(audio->PlayingMusicName(), "BGM_1");
    EXPECT_TRUE(ShownOn(settings->MusicOption, settings->MusicButton));

    // Effects: only the stored switch changes; the screen shows it when opened again.
    settings->EffSountButton->Click();
    EXPECT_FALSE(audio->IsPlayingSFX());
    Close(PrefabName::UI_Config);
    // The pointer is fetched again after the reopening. The music switch must still be on, as the
    // two switches are stored apart.
    settings = Settings();
    EXPECT_FALSE(ShownOn(settings->EffSoundOption, settings->EffSountButton));
    EXPECT_TRUE(ShownOn(settings->MusicOption, settings->MusicButton));
}

TEST_F(SettingsScreensTest, NotificationsOffCancelsNothingUntilTheNextFocusLoss) {
    NotificationManager* manager = NotificationManager::Instance();
    // Losing focus is what schedules the reminders, here the one row of push_list.
    manager->OnApplicationFocus(false);
    ASSERT_EQ(notifications->pending().size(), 1u);
    UI_Config* settings = Settings();
    settings->NotifictionButton->Click();
    EXPECT_FALSE(NotificationManager::IsPushingNotification());
    EXPECT_FALSE(ShownOn(settings->NotificationOption, settings->NotifictionButton));
    EXPECT_EQ(notifications->pending().size(), 1u) << "the switch itself cancels nothing";
    // Coming back and leaving again makes the manager rebuild its schedule, and this time it finds
    // the switch off.
    manager->OnApplicationFocus(true);
    manager->OnApplicationFocus(false);
    EXPECT_TRUE(notifications->pending().empty()) << "the next focus loss schedules none";
    // Switched on again, the next focus loss brings the one reminder back.
    settings->NotifictionButton->Click();
    manager->OnApplicationFocus(false);
    EXPECT_EQ(notifications->pending().size(), 1u);
}

TEST_F(SettingsScreensTest, OurTwoSwitchesStartOffAndPersist) {
    UI_Config* settings = Settings();
    EXPECT_FALSE(ShownOn(settings->ReducedMotionOption, settings->ReducedMotionButton));
    EXPECT_FALSE(ShownOn(settings->LargeTextOption, settings->LargeTextButton));
    settings->ReducedMotionButton->Click();
    settings->LargeTextButton->Click();
    EXPECT_TRUE(UITweener::reducedMotion) << "the tweens hear it at once";
    // The fallback of 0 differs from the expected 1, so a key that was never written fails the
    // check.
    EXPECT_EQ(PlayerPrefs::GetInt(AccessibilityOptions::kReducedMotionKey, 0), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(AccessibilityOptions::kLargeHudTextKey, 0), 1);

    // As at the next start: the stored switches reach the tweens at boot and show on the screen.
    UITweener::reducedMotion = false;
    AccessibilityOptions::Apply();
    EXPECT_TRUE(UITweener::reducedMotion);
    Close(PrefabName::UI_Config);
    settings = Settings();
    EXPECT_TRUE(ShownOn(settings->ReducedMotionOption, settings->ReducedMotionButton));
    EXPECT_TRUE(ShownOn(settings->LargeTextOption, settings->LargeTextButton));
    // Switching off has to reach the tweens and the stored setting alike. It also leaves the
    // static flag off when the test ends.
    settings->ReducedMotionButton->Click();
    EXPECT_FALSE(UITweener::reducedMotion);
    EXPECT_FALSE(AccessibilityOptions::ReducedMotion());
}

TEST_F(SettingsScreensTest, EveryLinkGoesThroughTheOpenerAndAStoredSettingOverridesIt) {
    UI_Config* settings = Settings();
    settings->communityButton->Click();
    settings->termsButton->Click();
    settings->creditsButton->Click();  // the "credits" button has always opened the privacy page
    settings->updateButton->Click();
    // The vector holds the links in the order of the presses, so this compares the count and the
    // order as well as the targets.
    EXPECT_EQ(opened, (std::vector<std::string>{GameLinks::DefaultValue(GameLink::Community),
                                                 GameLinks::DefaultValue(GameLink::Terms),
                                                 GameLinks::DefaultValue(GameLink::Privacy),
                                                 "https://play.google.com/store/apps/details?id=com.skyhop.game"}));
    for (const std::string& url : opened) EXPECT_TRUE(UrlOpener::IsWebLink(url)) << url;

    opened.clear();
    // The settings screen is already open when these are stored, so the link has to be looked up
    // at each press and not kept from the time the screen opened.
    PlayerPrefs::SetString(GameLinks::SettingKey(GameLink::Terms), "https://example.org/terms");
    PlayerPrefs::SetString(GameLinks::SettingKey(GameLink::Privacy), "");  // empty: the default stands
    settings->termsButton->Click();
    settings->creditsButton->Click();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms", GameLinks::DefaultValue(GameLink::Privacy)}));

    // Our credits screen opens on top and closes back to the settings.
    settings->creditScreenButton->Click();
    // Unlike the cloud dialog, the credits replace the settings instead of lying over them, and
    // closing them brings the settings back.
    EXPECT_TRUE(Shows("UI_Credit"));
    EXPECT_FALSE(Shows("UI_Config"));
    Close(PrefabName::UI_Credit);
    EXPECT_TRUE(Shows("UI_Config"));
}

TEST_F(SettingsScreensTest, TheCloudButtonsOpenTheDialogForSavingOrLoading) {
    UI_Config* settings = Settings();
    struct Case {
        UIButton* button;
        UI_CloudAlarm::Alarm alarm;
    };
    // Both buttons share one dialog, so its AlarmType must be set anew on each opening; a value
    // left from Save would show in the second pass.
    for (const Case& c : {Case{settings->cloudSaveButton, UI_CloudAlarm::Alarm::Save},
                          Case{settings->cloudLoadButton, UI_CloudAlarm::Alarm::Load}}) {
        c.button->Click();
        // Fetched without stepping a frame: the dialog opens within the click.
        auto* dialog = ui->GetObject(PrefabName::UI_CloudAlarm)->GetComponent<UI_CloudAlarm>();
        EXPECT_EQ(dialog->AlarmType, c.alarm);
        EXPECT_TRUE(Shows("UI_Config")) << "the dialog is a popup over the settings";
        EXPECT_TRUE(Shows("UI_CloudAlarm"));
        // Closing it also lets the second pass start from the settings alone.
        dialog->backButton->Click();
        EXPECT_FALSE(Shows("UI_CloudAlarm"));
    }
}

TEST_F(SettingsScreensTest, TheShareButtonHandsThePromotionalPictureToTheShareSheet) {
    // Sends the picture to the test's own temporary folder instead of the user's cache. It stays
    // in force to the end of the test, because SharedImage::Path is asked again in the checks.
    ScopedEnv cache("XDG_CACHE_HOME", (tempDir() / "cache").string());
    std::vector<ShareRequest> sent;
    ShareSheet::SetHandler([&sent](const ShareRequest& r) {
        sent.push_back(r);
        return true;
    });
    Settings()->shareButton->Click();
    StepFrames(2);  // written at the end of the frame, sent one frame later
    // The handler refers to the local vector, so it is removed before the ASSERT, which may leave
    // the function early.
    ShareSheet::SetHandler(nullptr);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].imagePath, SharedImage::Path());
    EXPECT_TRUE(std::filesystem::exists(SharedImage::Path()));
}

TEST_F(SettingsScreensTest, TheSignInBonusIsGivenOnceAndAFailedSignInLeavesItUnclaimed) {
    UI_Config* settings = Settings();
    ASSERT_TRUE(settings->loginIcon->activeSelf());
    EXPECT_TRUE(settings->loginReward->activeSelf());
    settings->loginButton->Click();  // offline: the sign-in fails
    // One long frame is enough for the failure to come through. It must leave the bonus unclaimed
    // and tell the player.
    StepFrames(1, 6.0f);
    EXPECT_FALSE(LoginBonus::Claimed());
    EXPECT_EQ(UI_AlertMessage::lastMessage, "warning_0002");

    // Read before the bonus is given, as the chest pays later. The expected gain is 30, the only
    // row of gacha_list; a second payment would make it 60.
    const int coins = DataManager::GetData().commonInfo.coin;
    EXPECT_TRUE(LoginBonus::Give(settings->reward, settings->rewardContent));
    // Refused at once, while the first chest is still to pay: the claim is recorded when the bonus
    // is given, not when the animation ends.
    EXPECT_FALSE(LoginBonus::Give(settings->reward, settings->rewardContent)) << "the second claim gives nothing";
    StepFrames(120);  // the chest's animation; its coins come when it ends
    EXPECT_EQ(DataManager::GetData().commonInfo.coin, coins + 30);
    // Claimed while signed out: the badge goes, the button stays so the player can still sign in.
    EXPECT_FALSE(settings->loginReward->activeSelf());
    EXPECT_TRUE(settings->loginIcon->activeSelf());
}

TEST_F(SettingsScreensTest, AHiddenSignInButtonReLaysTheButtonGrid) {
    UI_Config* settings = Settings();
    GameObject* update = &settings->updateButton->gameObject();
    // A copy, not a reference, so it keeps the old place while the button moves.
    const Vec3 second = update->localPosition;  // beside the sign-in button
    // The grid leaves out inactive objects, so the update button slides into the freed cell. This
    // first half shows that the layout really changes.
    settings->loginIcon->SetActive(false);
    settings->buttonGrid->Reposition();
    EXPECT_NE(update->localPosition.x, second.x) << "moved into the sign-in button's cell";
    StepFrames(1);  // hidden at the start of the frame, still unclaimed: shown again and re-laid
    // The test itself never lays the grid out again after this, so the return to the old place is
    // the screen's own doing.
    EXPECT_TRUE(settings->loginIcon->activeSelf());
    EXPECT_EQ(update->localPosition.x, second.x);
}

// The names are 1000 high and scroll by in 20 s, which is 50 per second after a pause of 1.5 s. A
// frame is 1/60 s, so the frame counts below translate straight into positions.
TEST_F(SettingsScreensTest, CreditsNamesOf1000PixelsScrollFrom0To1000In20SecondsAgainstTheClip) {
    auto* credits = Open<UI_Credit>(PrefabName::UI_Credit);
    ASSERT_NE(credits, nullptr);
    // The new height and the displaced position are set on an open screen, which is then closed
    // and reopened so that it starts with them. This relies on the closed screen being kept and
    // used again, not rebuilt.
    credits->nameWidget->size.y = 1000.0f;
    credits->originPos = {};
    credits->nameWidget->gameObject().localPosition = {5.0f, 5.0f, 0.0f};  // put back at the origin when it starts
    Close(PrefabName::UI_Credit);
    credits = Open<UI_Credit>(PrefabName::UI_Credit);
    GameObject& panel = credits->scrollViewPanel->gameObject();
    // The panel moves up while its clip offset moves down by the same amount, which keeps the
    // visible window in place on the screen. Checking one without the other would miss names
    // sliding out of view.
    const auto expectAt = [&](float y, const char* when) {
        EXPECT_NEAR(panel.localPosition.y, y, 1e-2f) << when;
        EXPECT_NEAR(credits->scrollViewPanel->clipOffset.y, -y, 1e-2f) << when;
        EXPECT_FLOAT_EQ(panel.localPosition.x, 0.0f) << when;
    };
    StepFrames(88);  // 1.5 s of game time, less the frame that opened it
    expectAt(0.0f, "during the pause");
    // Together with the opening frame this makes 90 frames, or 1.5 s, so the pause ends here with
    // the panel still at 0.
    StepFrames(1);
    EXPECT_EQ(credits->nameWidget->gameObject().localPosition, Vec3{}) << "back at its origin";
    // 600 frames are 10 s, and at 50 per second that gives 500.
    StepFrames(600);
    expectAt(500.0f, "after 10 s");
    // Two frames more than the remaining 10 s need. Without the cap the panel would overshoot by
    // about 1.7.
    StepFrames(602);  // the last step is capped at 20 s
    EXPECT_FLOAT_EQ(panel.localPosition.y, 1000.0f) << "exactly at the target";
    EXPECT_FLOAT_EQ(credits->scrollViewPanel->clipOffset.y, -1000.0f);
    StepFrames(60);
    EXPECT_FLOAT_EQ(panel.localPosition.y, 1000.0f) << "and it stays there";

    // Opened again: from the top.
    Close(PrefabName::UI_Credit);
    credits = Open<UI_Credit>(PrefabName::UI_Credit);
    // expectAt still reads the panel found after the first reopening, which works because the same
    // screen object is shown again. The one frame spent in Open falls in the pause, so 0 is exact.
    expectAt(0.0f, "reopened");
}

// The same game over comes three times with a play count that brings up the prompt. The first is
// answered with the back key, and the other two have to go straight to the death scene.
TEST_F(SettingsScreensTest, TheRatePromptAnsweredWithBackNeverShowsAgain) {
    playCount = 5;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        SendState(GameState::InPlay_Idle, GameState::GameOver);
        StepFrames(1);
        EXPECT_EQ(Shows("UI_RateAPP"), run == 0);
        if (run == 0) {
            auto* rate = ui->GetObject(PrefabName::UI_RateAPP)->GetComponent<UI_RateAPP>();
            EXPECT_FALSE(rate->isClose);
            // Back counts as an answer: it marks the prompt as closing, hides it and stores that
            // it was answered, all without stepping a frame.
            BackKey();
            EXPECT_TRUE(rate->isClose);
            EXPECT_FALSE(Shows("UI_RateAPP"));
            EXPECT_TRUE(UI_RateAPP::Answered());
            EXPECT_TRUE(opened.empty()) << "back opens no store page";
        }
        // Checked in every pass: in the first the death scene follows the answered prompt, in the
        // others it comes without one.
        EXPECT_TRUE(ui->InGameUI_DeathScene->activeSelf());
        // Hidden by hand, so that the next pass sees a fresh showing and not the one left over
        // from this pass.
        ui->InGameUI_DeathScene->SetActive(false);
        SendState(GameState::GameOver, GameState::Init);
    }
}

TEST_F(SettingsScreensTest, RatingOpensTheStorePageOnceAndAnswersForEver) {
    playCount = 7;
    SendState(GameState::InPlay_Idle, GameState::GameOver);
    // No frame is stepped after the state change, so the prompt has to be up as soon as the game
    // over is announced.
    auto* rate = ui->GetObject(PrefabName::UI_RateAPP)->GetComponent<UI_RateAPP>();
    ASSERT_TRUE(rate->gameObject().activeSelf());
    rate->rateButton->Click();
    rate->rateButton->Click();  // a second press on the closing prompt does nothing more
    EXPECT_EQ(opened, std::vector<std::string>{GameServiceManager::StoreLink()});
    EXPECT_TRUE(UI_RateAPP::Answered());
    EXPECT_FALSE(Shows("UI_RateAPP"));
    // Rating leads on to the death scene just as the back key does, so the player is not left
    // without a screen.
    EXPECT_TRUE(ui->InGameUI_DeathScene->activeSelf());
}

}  // namespace

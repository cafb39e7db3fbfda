/*
 * Runs the in-game screens inside the booted UI controller: the HUD, the pause screen, the
 * next-round banner and the tutorial. Tests send game events and state changes, call the click
 * handlers or push keys, then read labels, sprites, visibility and the time scale. A run is
 * reached by booting and passing through Ready into play, and values a screen reads when it is
 * shown must be set before that point. The HUD polls its gauges through replaceable callbacks,
 * which are shared by all tests and put back after each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/TouchPosition.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "gameplay/InGameScreens.h"
#include "gameplay/InGameUI_Main.h"
#include "gameplay/InGameUI_NextRound.h"
#include "gameplay/InGameUI_Pause.h"
#include "gameplay/InGameUI_Tutorial.h"
#include "presentation/AccessibilityOptions.h"
#include "presentation/AudioManager.h"
#include "progress/UIControllerFixture.h"

namespace {

// A missing label gives a text that no expectation uses, so the comparison fails with a readable
// message instead of crashing on a null pointer.
std::string Text(const UILabel* l) { return l ? l->text : "<no label>"; }
// Asks for the whole chain of parents: an object that is active itself but sits under a hidden
// screen counts as not shown.
bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }
// Takes any component pointer. For a GameObject pointer the plain overload above wins, because a
// non-template function is preferred when both match equally well.
template <typename C>
bool Shown(const C* c) {
    return c && c->gameObject().activeInHierarchy();
}

// Registers the in-game screens on top of the controller fixture and gives short access to the
// HUD, the pause screen and the player's data.
class InGameScreensTest : public UIControllerFixture {
protected:
    void SetUp() override {
        UIControllerFixture::SetUp();
        // Must come before Boot, which the tests call themselves, so that the controller finds
        // these screens when it asks for them.
        RegisterInGameScreens();
        // The callbacks live in one static object, so a copy is kept for the tests that replace
        // them.
        savedReadings_ = InGameUI_Main::readings();
    }
    void TearDown() override {
        // A test may install lambdas that refer to its own local variables. Those are gone by now,
        // so the saved callbacks go back before the base fixture tears anything down.
        InGameUI_Main::readings() = savedReadings_;
        UIControllerFixture::TearDown();
    }

    // Boots to the lobby, then starts a run past the tutorial: Ready, then play.
    void StartRun() {
        // Cleared before the boot, since a tutorial run would open the tutorial screen and refuse
        // to pause.
        Info().isTutorial = false;
        Boot();
        SendState(GameState::Init, GameState::Ready);
        SendState(GameState::Ready, GameState::InPlay_Idle);
        StepFrames(1);
    }
    // Gives null both when the controller has no such screen and when the screen lacks the
    // component, so callers assert the result where it may be missing.
    template <typename T>
    T* Screen(PrefabName name) {
        GameObject* o = ui->GetObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    InGameUI_Main* Hud() { return Screen<InGameUI_Main>(PrefabName::InGameUI_Main); }
    InGameUI_Pause* Pause() { return Screen<InGameUI_Pause>(PrefabName::InGameUI_Pause); }
    static void Send(GameEventType t) { KpUtil::SendGameEvent(t, nullptr); }
    // Collects the text payloads of one event type in sending order. The first byte sits ahead of
    // the text and is dropped; the check for an empty payload keeps that step within bounds.
    static std::vector<std::string> Strings(const EventWatcher& w, GameEventType type) {
        std::vector<std::string> out;
        for (const auto& s : w.seen)
            if (s.type == type && !s.payload.empty()) out.emplace_back(s.payload.begin() + 1, s.payload.end());
        return out;
    }
    static bool Has(const std::vector<std::string>& v, const std::string& s) {
        return std::find(v.begin(), v.end(), s) != v.end();
    }
    // A reference to the live data: writing through it changes what the screens read the next time
    // they look.
    UserData::CommonInfo& Info() { return DataManager::GetData().commonInfo; }

private:
    InGameUI_Main::RunReadings savedReadings_;
};

TEST_F(InGameScreensTest, TheFourTemplatesBuildWithEveryWidgetAtTheirDepths) {
    for (const char* name : {"InGameUI_Main", "InGameUI_Pause", "InGameUI_NextRound", "InGameUI_Tutorial"}) {
        SCOPED_TRACE(name);
        std::vector<std::string> errors;
        GameObject* root = UITemplates::InstantiateChecked(name, nullptr, errors);
        ASSERT_NE(root, nullptr);
        // The message after << is evaluated only when the expectation fails, so front() is never
        // called on an empty list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        ASSERT_NE(root->GetComponent<UIPanel>(), nullptr);
        // The numeric value of a screen's PrefabName is also its panel depth, so reordering that
        // enum changes which screen is drawn over which.
        EXPECT_EQ(root->GetComponent<UIPanel>()->depth, static_cast<int>(*PrefabNameFromString(name)));
    }
}

TEST_F(InGameScreensTest, TheHudFollowsScoreCoinsAndTheBest) {
    // Set before the run starts, because the HUD fills its labels from these values when it
    // appears.
    Info().highScore = 100;
    Info().lastScore = 0;
    Info().coin = 1234;
    StartRun();
    InGameUI_Main* hud = Hud();
    ASSERT_TRUE(Shown(hud));
    EXPECT_EQ(Text(hud->scoreLabel), "0");
    EXPECT_EQ(Text(hud->highScore), "100");
    EXPECT_EQ(Text(hud->coinLabel), "1,234");
    EXPECT_TRUE(hud->isPlaying);

    // Tries the three sides of the best score of 100: 99 and 100 leave it as it is, while 12345
    // replaces it in the same event. Thousands are grouped in both labels.
    KpUtil::SendGameEvent_NEW(GameEventType::Update_InGame_Score, int32_t{99});
    EXPECT_EQ(Text(hud->scoreLabel), "99");
    EXPECT_EQ(Text(hud->highScore), "100");
    KpUtil::SendGameEvent_NEW(GameEventType::Update_InGame_Score, int32_t{100});
    EXPECT_EQ(Text(hud->highScore), "100");
    KpUtil::SendGameEvent_NEW(GameEventType::Update_InGame_Score, int32_t{12345});
    EXPECT_EQ(Text(hud->scoreLabel), "12,345");
    EXPECT_EQ(Text(hud->highScore), "12,345") << "a score past the best moves the best at once";
    EXPECT_EQ(hud->shownScore(), 12345);
    KpUtil::SendGameEvent_NEW(GameEventType::Update_Coin, int32_t{1300});
    EXPECT_EQ(Text(hud->coinLabel), "1,300");
}

TEST_F(InGameScreensTest, LargerHudTextScalesEveryHudLabelAndSwitchesBackAtTheNextShow) {
    StartRun();
    InGameUI_Main* hud = Hud();
    // The sizes and the right edge are taken while the option is off, to serve as the baseline for
    // both switches.
    const int scoreSize = hud->scoreLabel->fontSize;
    const Vec2 coinBox = hud->coinLabel->size;
    // The position is the middle of the box, so the right edge lies half a width further. When the
    // box grows, the middle has to move left by half the growth: at a scale of 1.5, a box 200 wide
    // becomes 300 and moves by 50.
    const float coinRightEdge = hud->coinLabel->gameObject().localPosition.x + coinBox.x * 0.5f;
    EXPECT_FLOAT_EQ(hud->textScale(), 1.0f) << "off by default";
    AccessibilityOptions::SetLargeHudText(true);
    // Hiding and showing the HUD makes it read the option again; changing the option alone is not
    // expected to touch a visible HUD.
    hud->gameObject().SetActive(false);
    hud->gameObject().SetActive(true);
    const float k = AccessibilityOptions::kLargeHudTextScale;
    EXPECT_EQ(hud->scoreLabel->fontSize, static_cast<int>(std::lround(scoreSize * k)));
    EXPECT_FLOAT_EQ(hud->coinLabel->size.x, coinBox.x * k);
    EXPECT_FLOAT_EQ(hud->coinLabel->gameObject().localPosition.x + hud->coinLabel->size.x * 0.5f, coinRightEdge)
        << "the right-aligned coins keep their right edge";
    AccessibilityOptions::SetLargeHudText(false);
    hud->gameObject().SetActive(false);
    hud->gameObject().SetActive(true);
    EXPECT_EQ(hud->scoreLabel->fontSize, scoreSize) << "back to the template's size, not shrunk twice";
    EXPECT_EQ(hud->coinLabel->size, coinBox);
    EXPECT_FLOAT_EQ(hud->coinLabel->gameObject().localPosition.x + coinBox.x * 0.5f, coinRightEdge);
}

TEST_F(InGameScreensTest, BoostBadgesShowTheUpgradeValueOfTheBoostInUse) {
    EXPECT_EQ(InGameUI_Main::FormatAddPercent(12.5f), "+12.5%");
    EXPECT_EQ(InGameUI_Main::FormatAddPercent(50.0f), "+50%");
    // Zero leaves no digit at all between the signs. Whole numbers lose their decimals, and larger
    // ones are grouped by thousands.
    EXPECT_EQ(InGameUI_Main::FormatAddPercent(0.0f), "+%");
    EXPECT_EQ(InGameUI_Main::FormatAddPercent(1234.5f), "+1,234.5%");

    struct Case {
        int boost;
        bool score, coin;
        const char* text;
    };
    // The fixture's upgrade curves: TROPHY 5, 10, 15 …; WALLET 5, 10, 15 … per level.
    const Case cases[] = {{0, false, false, ""}, {3, true, false, "+15%"}, {4, false, true, "+15%"}, {5, false, false, ""}};
    Boot();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boost);
        Info().usedBoostItemIndex = c.boost;
        Info().boostItemLevels[3] = Info().boostItemLevels[4] = 3;
        // Entering Ready is what fills the badges, so the boost and its levels are written first.
        // The GameOver at the end of the loop closes this run before the next case starts one.
        SendState(GameState::Init, GameState::Ready);
        InGameUI_Main* hud = Hud();
        EXPECT_EQ(Shown(hud->enableScoreItem), c.score);
        EXPECT_EQ(Shown(hud->enableCoinItem), c.coin);
        if (c.score) {
            EXPECT_EQ(Text(hud->scoreItemLabel), c.text);
        }
        if (c.coin) {
            EXPECT_EQ(Text(hud->coinItemLabel), c.text);
        }
        SendState(GameState::Ready, GameState::GameOver);
    }
}

TEST_F(InGameScreensTest, FeverCountersGaugesAndMusic) {
    int held = 0;
    bool fever = false, timeUp = false;
    Vec3 uiPos{};
    // The HUD asks these callbacks for its state, so flipping a local variable below takes effect
    // at the next frame. They are installed before the run starts.
    InGameUI_Main::readings().feverPointsHeld = [&held] { return held; };
    InGameUI_Main::readings().feverActive = [&fever] { return fever; };
    InGameUI_Main::readings().feverBarValue = [] { return 0.5f; };
    InGameUI_Main::readings().timeUpActive = [&timeUp] { return timeUp; };
    InGameUI_Main::readings().timeUpBarValue = [] { return 0.25f; };
    InGameUI_Main::readings().setFeverUIPos = [&uiPos](Vec3 p) { uiPos = p; };
    StartRun();
    InGameUI_Main* hud = Hud();
    EventWatcher* w = Watch({GameEventType::PlaySound, GameEventType::StopSound});

    // Each event adds one point to the small gauge, which holds three.
    for (int i = 0; i < 3; ++i) Send(GameEventType::Update_InGame_FeverPoint_Add);
    EXPECT_EQ(Text(hud->feverLabel), "3/3");
    Send(GameEventType::Update_InGame_FeverPoint_Add);  // the phase needs ten: a fourth point keeps the gauge full
    EXPECT_EQ(Text(hud->feverLabel), "3/3");
    const std::string counted = Text(hud->feverLabel);
    Send(GameEventType::Resurrection_Character);  // a revive: the last life's points are gone
    EXPECT_NE(Text(hud->feverLabel), counted);
    // Three more points reach "3/3" again, which fits a count that restarted from nothing at the
    // revive.
    for (int i = 0; i < 3; ++i) Send(GameEventType::Update_InGame_FeverPoint_Add);
    EXPECT_EQ(Text(hud->feverLabel), "3/3");
    Send(GameEventType::Fever_Start);
    EXPECT_TRUE(Shown(hud->comboEffect));
    // The shout varies from one fever to the next, so any of the phrases or their text keys is
    // accepted.
    EXPECT_TRUE(Has({"FEVER!", "SUPER FEVER!", "COIN RUSH!", "RAINBOW TIME!", "fever_0001", "fever_0002",
                     "fever_0003", "fever_0004"},
                    Text(hud->comboLabel)));
    EXPECT_TRUE(Has(Strings(*w, GameEventType::PlaySound), "BGM_2"));
    // Starting the fever uses up the points counted towards it.
    EXPECT_EQ(hud->feverCount, 0);

    // Both gauges are switched on together to see which one gives way: both bars show, but the
    // time-up marker stays hidden until the fever is over.
    fever = true;
    timeUp = true;
    StepFrames(1);
    EXPECT_TRUE(Shown(hud->feverBar));
    EXPECT_FLOAT_EQ(hud->feverBar->value(), 0.5f);
    EXPECT_TRUE(Shown(hud->TimeUpBar));
    EXPECT_FLOAT_EQ(hud->TimeUpBar->value(), 0.25f);
    EXPECT_FALSE(Shown(hud->TimeLine)) << "the fever gauge hides the time-up marker";
    fever = false;
    StepFrames(1);
    EXPECT_FALSE(Shown(hud->feverBar));
    EXPECT_TRUE(Shown(hud->TimeLine));
    timeUp = false;
    // Emptied first, so that the stop of SFX_20 can only come from the frame in which the time-up
    // ends.
    w->seen.clear();
    StepFrames(1);
    EXPECT_FALSE(Shown(hud->TimeUpBar));
    EXPECT_TRUE(Has(Strings(*w, GameEventType::StopSound), "SFX_20"));

    // The larger counter shows the points held as the callback reports them, out of ten, and not
    // the number of add events.
    held = 7;
    w->seen.clear();
    Send(GameEventType::Fever_End);
    EXPECT_FALSE(Shown(hud->comboEffect));
    EXPECT_TRUE(Has(Strings(*w, GameEventType::StopSound), "BGM_2"));
    EXPECT_TRUE(Has(Strings(*w, GameEventType::PlaySound), "BGM_1"));
    EXPECT_NE(Text(hud->feverCountLabel), "7/10") << "refreshed a tenth of a second later";
    // Eight frames are about 0.13 s, enough to pass the delay of a tenth of a second with a little
    // to spare.
    StepFrames(8);
    EXPECT_EQ(Text(hud->feverCountLabel), "7/10");
    // The variable began at zero, so any other value proves that the HUD handed over its gauge
    // position.
    EXPECT_NE(uiPos, Vec3{}) << "flying fever points are told where the gauge is";
    EXPECT_EQ(hud->FeverPointAnim->currentState(), "ingame_fevericon_hit");
}

TEST_F(InGameScreensTest, TheSmallFeverCounterSurvivesAPauseAndTheCoinScreen) {
    StartRun();
    InGameUI_Main* hud = Hud();
    for (int i = 0; i < 2; ++i) Send(GameEventType::Update_InGame_FeverPoint_Add);
    ASSERT_EQ(Text(hud->feverLabel), "2/3");
    // Pausing hides the HUD and Back shows it again, so a counter cleared on every show would lose
    // its two points here.
    hud->OnClickButton_Pause();
    Pause()->OnClickButton_Back();
    EXPECT_EQ(Text(hud->feverLabel), "2/3") << "shown again after the pause";
    // True opens the coin screen over the run and false closes it, which hides and shows the HUD a
    // second time.
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, true);
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, false);
    StepFrames(1);
    ASSERT_TRUE(Shows("InGameUI_Main"));
    Send(GameEventType::Update_InGame_FeverPoint_Add);
    EXPECT_EQ(Text(hud->feverLabel), "3/3") << "the third point after the coin screen fills it";
    // Entering Ready is the moment the counter is cleared, so the first point of the new run reads
    // "1/3" and not "3/3".
    SendState(GameState::GameOver, GameState::Ready);  // the next run starts from nothing
    Send(GameEventType::Update_InGame_FeverPoint_Add);
    EXPECT_EQ(Text(hud->feverLabel), "1/3");
}

TEST_F(InGameScreensTest, PauseFreezesTheRunAndBackResumesIt) {
    // The pause screen takes its two numbers from the player's data, so they are set there rather
    // than sent as score events.
    Info().lastScore = 321;
    Info().highScore = 4000;
    StartRun();
    Hud()->OnClickButton_Pause();
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Shows("InGameUI_Pause"));
    EXPECT_FALSE(Shows("InGameUI_Main"));
    EXPECT_TRUE(ui->blurOn());
    // The panel that takes the player's touches is off while paused, so a tap on the pause screen
    // doesn't also make the character jump.
    EXPECT_FALSE(ui->touchedPanel->activeSelf());

    const double gameTime = Time::time();
    // Frames still run at time scale 0, but each has a delta of zero and makes no physics step.
    // That is why the game time can be compared exactly afterwards.
    for (int i = 0; i < 30; ++i) {
        StepFrames(1);
        ASSERT_EQ(Engine::Get().lastPhysicsSteps, 0);
        ASSERT_EQ(Time::deltaTime(), 0.0f);
    }
    EXPECT_EQ(Time::time(), gameTime) << "nothing driven by frame time moves";

    InGameUI_Pause* pause = Pause();
    EXPECT_EQ(Text(pause->currentScoreLabel), "321");
    EXPECT_EQ(Text(pause->highScoreLabel), "4,000");
    pause->OnClickButton_Back();
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_TRUE(Shows("InGameUI_Main"));
    EXPECT_FALSE(Shows("InGameUI_Pause"));
    EXPECT_TRUE(ui->touchedPanel->activeSelf());
    StepFrames(3);
    EXPECT_GT(Time::time(), gameTime);
}

TEST_F(InGameScreensTest, WhatPausesARunAndWhatDoesNot) {
    StartRun();
    // The release gets a frame of its own, so the next press of the same key counts as a new one
    // rather than as a key still held.
    auto pressKey = [this](KeyCode k) {
        Input::PushKey(k, true);
        StepFrames(1);
        Input::PushKey(k, false);
        StepFrames(1);
    };
    pressKey(KeyCode::P);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    pressKey(KeyCode::P);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "P toggles like the back key";
    pressKey(KeyCode::Escape);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    pressKey(KeyCode::Escape);
    EXPECT_EQ(Time::timeScale(), 1.0f);

    Engine::Get().SetApplicationPaused(true);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "the app sent away mid-run pauses";
    Engine::Get().SetApplicationPaused(false);
    // The run is resumed with Back after the app returns, so the focus test that follows starts
    // from a moving run.
    Pause()->OnClickButton_Back();
    World::Get().BroadcastApplicationFocus(false);
    EXPECT_EQ(Time::timeScale(), 0.0f) << "so does the window losing the focus";
    Pause()->OnClickButton_Back();

    // The button, the key and the loss of focus are each tried, and none of them may stop the
    // clock during the tutorial.
    Info().isTutorial = true;
    Hud()->OnClickButton_Pause();
    pressKey(KeyCode::P);
    World::Get().BroadcastApplicationFocus(false);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "never during the tutorial";
    Info().isTutorial = false;

    // Leaves the run through GameOver to Init, the lobby state, where neither losing the focus nor
    // P may pause.
    SendState(GameState::InPlay_Idle, GameState::GameOver);
    SendState(GameState::GameOver, GameState::Init);
    World::Get().BroadcastApplicationFocus(false);
    pressKey(KeyCode::P);
    EXPECT_EQ(Time::timeScale(), 1.0f) << "nor in the lobby";
}

TEST_F(InGameScreensTest, ThePauseScreenShowsTheCurrentQuestAndTheSoundSwitches) {
    UserData::QuestInfo& quests = DataManager::GetData().questInfo;
    ASSERT_EQ(quests.progressList.size(), 3u);
    quests.currentProgressIndex = 0;  // Q_SCORE: 100 points
    StartRun();
    quests.progressList[0].value1 = 40;  // after Ready, which restarts the one-run count
    Hud()->OnClickButton_Pause();
    InGameUI_Pause* pause = Pause();
    EXPECT_EQ(Text(pause->titleLabel), "lobby_0016");
    EXPECT_TRUE(Shown(pause->questProgressingObj));
    EXPECT_FALSE(Shown(pause->questAllClearObj));
    // The bar shows the same ratio as the label: 40 of 100 is 0.4.
    EXPECT_EQ(Text(pause->questProgressLabel), "40 / 100");
    EXPECT_FLOAT_EQ(pause->questProgressbar->value(), 0.4f);
    EXPECT_TRUE(Shown(pause->rewardCoin));
    EXPECT_EQ(pause->bgmSprite->spriteName, "Icon_Bgm_On");

    pause->OnClickButton_BGM();
    EXPECT_FALSE(AudioManager::Instance()->IsPlayingBGM());
    EXPECT_EQ(pause->bgmSprite->spriteName, "Icon_Bgm_Off");
    pause->OnClickButton_SFX();
    // The default passed here is 1, so a result of 0 means the switch was really stored.
    EXPECT_EQ(PlayerPrefs::GetInt("SFX_Status", 1), 0);
    EXPECT_EQ(pause->sfxSprite->spriteName, "Icon_Music_Off");
    // Keys are still handled while the time scale is 0, so the music can be switched with the
    // pause screen open.
    Input::PushKey(KeyCode::M, true);
    StepFrames(1);
    Input::PushKey(KeyCode::M, false);
    EXPECT_EQ(pause->bgmSprite->spriteName, "Icon_Bgm_On") << "M switches the music and the icon follows";

    // The quest is read when the screen opens, so the new count is written between closing and
    // opening it. A count of 250 then shows as 100.
    pause->OnClickButton_Back();
    quests.progressList[0].value1 = 250;
    Hud()->OnClickButton_Pause();
    EXPECT_EQ(Text(pause->questProgressLabel), "100 / 100") << "the count stops at the goal";
    pause->OnClickButton_Back();
    // With every quest completed there is no current one to show, and the all-clear part takes the
    // place of the progress part.
    for (auto& q : quests.progressList) q.isCompleted = true;
    Hud()->OnClickButton_Pause();
    EXPECT_TRUE(Shown(pause->questAllClearObj));
    EXPECT_FALSE(Shown(pause->questProgressingObj));
    EXPECT_EQ(Text(pause->questAllClearLabel), "questname_0013");
}

TEST_F(InGameScreensTest, TheTutorialGuidesTwoPressesAndHandsTheTouchesBack) {
    Info().isTutorial = true;
    Boot();
    EventWatcher* w = Watch({GameEventType::Touched, GameEventType::Complete_Tutorial});
    SendState(GameState::Init, GameState::Ready);
    SendState(GameState::Ready, GameState::InPlay_Idle);
    auto* tutorial = Screen<InGameUI_Tutorial>(PrefabName::InGameUI_Tutorial);
    ASSERT_TRUE(Shown(tutorial));
    // The tutorial takes the presses itself, so the usual touch panel stays off until the last
    // step is answered.
    EXPECT_FALSE(ui->touchedPanel->activeSelf());
    EXPECT_TRUE(Shown(tutorial->step1Obj));
    EXPECT_FALSE(Shown(tutorial->step2Obj));
    EXPECT_EQ(Text(tutorial->label1), "tutorial_0001");

    tutorial->OnClick_Center();
    ASSERT_EQ(w->Count(GameEventType::Touched), 1u);
    const auto& centre = w->seen.back().payload;
    // The payload is two values of four bytes each, the column and then the x position. They are
    // copied out because the bytes carry no type of their own.
    ASSERT_EQ(centre.size(), 8u);
    int32_t pos = -1, x = -1;
    std::memcpy(&pos, centre.data(), 4);
    std::memcpy(&x, centre.data() + 4, 4);
    EXPECT_EQ(pos, static_cast<int32_t>(TouchPosition::Center));
    EXPECT_EQ(x, 0) << "the centre is written as the integer 0";
    EXPECT_FALSE(Shown(tutorial->step1Obj));

    // The second step waits for the landing: the press only hides step 1, and reaching row 2
    // brings step 2 up.
    KpUtil::SendGameEvent_NEW(GameEventType::OnGroundedCharacter, int32_t{2});
    EXPECT_TRUE(Shown(tutorial->step2Obj));
    Input::PushKey(KeyCode::Right, true);  // desktop players may answer with the key
    StepFrames(1);
    Input::PushKey(KeyCode::Right, false);
    EXPECT_EQ(w->Count(GameEventType::Complete_Tutorial), 1u);
    // The touch is the last event recorded, so Complete_Tutorial goes out before it. By the time
    // the jump is asked for, the tutorial is already finished.
    const auto& right = w->seen.back().payload;
    ASSERT_EQ(w->seen.back().type, GameEventType::Touched);
    float rx = 0;
    std::memcpy(&pos, right.data(), 4);
    // Unlike the centre, the side column is written as a float, so these four bytes are read as
    // one.
    std::memcpy(&rx, right.data() + 4, 4);
    EXPECT_EQ(pos, static_cast<int32_t>(TouchPosition::Right));
    EXPECT_FLOAT_EQ(rx, 240.0f);
    EXPECT_FALSE(Shown(tutorial));
    EXPECT_TRUE(ui->touchedPanel->activeSelf());
}

TEST_F(InGameScreensTest, ATutorialShownAgainStartsAtStepOne) {
    Info().isTutorial = true;
    Boot();
    SendState(GameState::Init, GameState::Ready);
    SendState(GameState::Ready, GameState::InPlay_Idle);
    auto* tutorial = Screen<InGameUI_Tutorial>(PrefabName::InGameUI_Tutorial);
    tutorial->OnClick_Center();  // then the run ends before the landing
    // Showing the screen again must bring step 1 back even though the press had already hidden it;
    // otherwise the next run would open with no step to answer.
    tutorial->gameObject().SetActive(false);
    tutorial->gameObject().SetActive(true);
    EXPECT_TRUE(Shown(tutorial->step1Obj));
    EXPECT_FALSE(Shown(tutorial->step2Obj));
}

TEST_F(InGameScreensTest, TheBannerSpansTheScreenAndItsEndsMeetTheDeadZoneInTurn) {
    Boot();
    auto* banner = Screen<InGameUI_NextRound>(PrefabName::InGameUI_NextRound);
    ASSERT_NE(banner, nullptr);
    EXPECT_FLOAT_EQ(banner->mSprite->size.y, KpUtil::GetScreenHeight() + 180.0f);
    EventWatcher* w = Watch({GameEventType::ChangeBackGround, GameEventType::CloseNextRound});

    GameObject* deadZone = GameObject::Create("DeadZone");
    deadZone->tag = "DeadZone";
    deadZone->AddComponent<TriggerVolume>(Vec2{720.0f, 10.0f});
    const Vec3 bottom = KpUtil::GetPosWorld(banner->gameObject().FindDeep("DownPoint"));
    const Vec3 top = KpUtil::GetPosWorld(banner->upPoint);
    ASSERT_GT(top.y, bottom.y);
    // 100 units under the lower end there is no contact and nothing may be sent. Each move is
    // followed by two frames so that the overlap can be noticed.
    deadZone->localPosition = {bottom.x, bottom.y - 100.0f, 0};
    StepFrames(2);
    EXPECT_EQ(w->seen.size(), 0u);
    deadZone->localPosition = {bottom.x, bottom.y, 0};
    StepFrames(2);
    EXPECT_EQ(w->Count(GameEventType::ChangeBackGround), 1u);
    EXPECT_EQ(w->Count(GameEventType::CloseNextRound), 0u);
    // The lower end changes the background and the upper end closes the banner. The count of
    // background changes stays at one, so leaving the lower end doesn't send it again.
    deadZone->localPosition = {top.x, top.y, 0};
    StepFrames(2);
    EXPECT_EQ(w->Count(GameEventType::ChangeBackGround), 1u);
    EXPECT_EQ(w->Count(GameEventType::CloseNextRound), 1u);
}

}  // namespace

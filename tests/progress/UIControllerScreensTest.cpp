/*
 * Checks the single screens: that their templates build, what they show, and how they close
 * themselves. Most tests boot the screen manager, open a screen by event or key, press its buttons
 * and then compare the stack with the visible screens. Others build a template directly, without
 * the manager, to look at its widgets or its layout. The progress record is shared with start-up,
 * so flags that decide whether the intro runs must be set before Boot.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UIWidget.h"
#include "progress/UIControllerFixture.h"
#include "progress/UI_ChestOdds.h"
#include "progress/UI_GameQuit.h"
#include "progress/UI_Intro.h"
#include "progress/UI_Popup_AD.h"
#include "progress/UI_Popup_Info.h"
#include "progress/UI_Title.h"

namespace {

using S = std::vector<std::string>;

// Screen and ExpectTheLobbyAlone both go through ui, which is null until Boot has run.
class UIControllerScreensTest : public UIControllerFixture {
protected:
    void TearDown() override {
        // The override is set on the platform and not on the fixture, so it would otherwise reach
        // the tests that follow.
        Platform::SetLanguageOverride("");
        UIControllerFixture::TearDown();
    }
    template <typename T>
    T* Screen(PrefabName name) {
        // Gives null both when the screen has no object and when the object lacks the component,
        // so callers check the result before they use it.
        GameObject* o = ui->GetObject(name);
        return o ? o->GetComponent<T>() : nullptr;
    }
    // The stack and the visible screens are compared separately because they can differ: the title
    // and the intro are visible without being on the stack, and a covered lobby is on the stack
    // without being visible.
    void ExpectTheLobbyAlone() const {
        EXPECT_EQ(Stack(), S{"UI_Main"});
        EXPECT_EQ(Visible(), S{"UI_Main"});
        EXPECT_FALSE(ui->blurOn()) << "no dim overlay over the lobby";
    }
};

TEST_F(UIControllerScreensTest, EveryScreenTemplateBuildsWithAllItsWidgets) {
    const std::vector<std::string> ours = {"UI_AlertMessage", "UI_ChestOdds",  "UI_Config",     "UI_Credit",
                                           "UI_GameQuit",     "UI_Intro",      "UI_Main",       "UI_Popup_AD",
                                           "UI_Popup_Info",   "UI_RateAPP",    "UI_Title"};
    for (const std::string& name : ours) {
        SCOPED_TRACE(name);
        std::vector<std::string> errors;
        // Building directly collects the template's errors in a list, so a widget that is missing
        // is named in the failure.
        GameObject* root = UITemplates::InstantiateChecked(name, nullptr, errors);
        ASSERT_NE(root, nullptr);
        // The message part runs only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        auto* panel = root->GetComponent<UIPanel>();
        ASSERT_NE(panel, nullptr);
        // The enum value of a screen doubles as its panel depth; UI_AlertMessage, for example,
        // stands at 109. Renumbering PrefabName therefore moves screens in front of or behind each
        // other.
        EXPECT_EQ(panel->depth, static_cast<int>(*PrefabNameFromString(name))) << "the depth comes from the class";
    }
}

TEST_F(UIControllerScreensTest, TheTitleShowsTheLogoOfTheCaptionLanguage) {
    struct Case {
        const char* lang;
        const char* logo;
    };
    // pt_BR takes the Portuguese logo although the code has a region in it. Italian and Chinese
    // have no logo of their own here and fall back to the English one.
    const std::vector<Case> cases = {{"ko", "textures/logo_kr.png"}, {"pt_BR", "textures/logo_pt.png"},
                                     {"en", "textures/logo_en.png"}, {"it", "textures/logo_en.png"},
                                     {"zh_CN", "textures/logo_en.png"}};
    // One frame is enough to have the title up and well short of the lobby taking over.
    Boot(1);
    auto* title = Screen<UI_Title>(PrefabName::UI_Title);
    ASSERT_NE(title, nullptr);
    for (const Case& c : cases) {
        Platform::SetLanguageOverride(c.lang);
        // The logo is chosen when the title is enabled, so switching it off and on makes it look
        // at the language again. The override has to be set before that.
        title->gameObject().SetActive(false);
        title->gameObject().SetActive(true);
        EXPECT_EQ(title->logo->texturePath, c.logo) << c.lang;
    }
}

TEST_F(UIControllerScreensTest, PopupsShowTheirCaptionsAndCloseThemselves) {
    Boot();
    EventWatcher* watch = GameObject::Create("watch")->AddComponent<EventWatcher>(
        std::vector<GameEventType>{GameEventType::PlaySound});

    View(PrefabName::UI_ChestOdds);
    auto* odds = Screen<UI_ChestOdds>(PrefabName::UI_ChestOdds);
    ASSERT_NE(odds, nullptr);
    EXPECT_EQ(odds->titleLabel->text, "lobby_0012");  // the tables here hold no captions: keys show
    // Label 0 shows chestodd_0001, label 1 chestodd_0002 and so on. The fixed "000" fits up to
    // nine labels.
    for (size_t i = 0; i < odds->oddsLabels.size(); ++i)
        EXPECT_EQ(odds->oddsLabels[i]->text, "chestodd_000" + std::to_string(i + 1));
    // Drops the sounds heard so far, so that the count of 1 belongs to the close button.
    watch->seen.clear();
    odds->closeButton->Click();
    EXPECT_EQ(watch->Count(GameEventType::PlaySound), 1u);
    // No frame is stepped after the click: the close goes through within the click itself.
    EXPECT_EQ(Stack(), S{"UI_Main"});

    View(PrefabName::UI_Popup_Info);
    auto* info = Screen<UI_Popup_Info>(PrefabName::UI_Popup_Info);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->okLabel->text, "btn_0001");
    // The shadow is a label of its own behind the first one, so the caption has to be set on both.
    EXPECT_EQ(info->okLabel->gameObject().FindChild("OkShadow")->GetComponent<UILabel>()->text, "btn_0001");
    info->closeButton->Click();
    EXPECT_EQ(Stack(), S{"UI_Main"});

    View(PrefabName::UI_Popup_AD);
    Screen<UI_Popup_AD>(PrefabName::UI_Popup_AD)->closeButton->Click();
    EXPECT_EQ(Stack(), S{"UI_Main"});
    EXPECT_EQ(Visible(), S{"UI_Main"});
}

TEST_F(UIControllerScreensTest, TheQuitPromptsConfirmQuitsAndBackReturns) {
    Boot();
    BackKey();
    auto* quit = Screen<UI_GameQuit>(PrefabName::UI_GameQuit);
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->titleLabel->text, "lobby_0017");
    EXPECT_EQ(quit->textLabel->text, "lobby_0028");
    EXPECT_EQ(quit->confirmLabel->text, "btn_0001");
    EXPECT_EQ(quit->backLabel->text, "btn_0002");
    // The first prompt is left by its back button, to show that this returns to the lobby and does
    // not quit.
    quit->backButton->Click();
    EXPECT_EQ(Visible(), S{"UI_Main"});
    BackKey();
    EXPECT_FALSE(Engine::Get().quitRequested());
    DataManager::GetData().commonInfo.coin = 4321;  // not yet written
    quit->confirmButton->Click();
    EXPECT_TRUE(Engine::Get().quitRequested());
    // Reads the stored text and not the live record, which would hold 4321 whether or not it was
    // saved.
    const auto stored = UserData::FromJsonText(PlayerPrefs::GetString("UserData"));
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->commonInfo.coin, 4321) << "quitting writes the progress first";
}

// Boots into the intro instead of the lobby. The flag is set before Boot because start-up decides
// by it what follows the title.
class IntroTest : public UIControllerScreensTest {
protected:
    void SetUp() override {
        UIControllerScreensTest::SetUp();
        DataManager::GetData().commonInfo.isViewIntro = true;
        Boot();
        intro = Screen<UI_Intro>(PrefabName::UI_Intro);
        ASSERT_NE(intro, nullptr);
    }
    // Pages count from 0 here, while the comments in the tests count them from 1.
    float Alpha(int page) const { return intro->spriteList[page]->color.a; }
    // Press and release go in separate frames so that the screen sees both halves of the tap. The
    // point is the middle of a 720 by 1280 canvas.
    void Press() {
        Input::PushPress({360, 640});
        StepFrames(1);
        Input::PushRelease({360, 640});
        StepFrames(1);
    }
    UI_Intro* intro = nullptr;
};

TEST_F(IntroTest, PagesFadeInOneAfterAnotherAndTheLastOneWaits) {
    EXPECT_EQ(Visible(), S{"UI_Intro"});
    EXPECT_TRUE(Stack().empty()) << "the intro is not pushed";
    EXPECT_FALSE(ui->isIntroEnd);
    ASSERT_EQ(intro->spriteList.size(), 5u);
    // Start-up ran 8 frames past the title; page 1 has been fading since.
    StepFrames(52);
    // 8 frames from start-up and 52 more make 60, about one second, at which the first page is
    // half faded in.
    EXPECT_NEAR(Alpha(0), 0.5f, 0.02f);
    StepFrames(55);  // about 1.9 s in: page 1 is done, page 2 begins
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    EXPECT_EQ(intro->firstIndex, 1);
    // Ten seconds for the four pages left, more than they need at under two seconds each.
    StepFrames(120 * 5);
    for (int i = 0; i < 5; ++i) EXPECT_FLOAT_EQ(Alpha(i), 1.0f);
    // firstIndex is the page now fading in, so 5 is one past the last page and means that none is
    // left to fade.
    EXPECT_EQ(intro->firstIndex, 5);
    EXPECT_EQ(Visible(), S{"UI_Intro"}) << "the story waits on its last page";
}

TEST_F(IntroTest, APressOrTheBackKeyShowsThePageAtOnceAndTheLastPressEndsTheStory) {
    Press();
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    EXPECT_EQ(intro->firstIndex, 1);
    // The back key must do what a press does: finish the page with index 1 and move on to 2.
    BackKey();
    EXPECT_FLOAT_EQ(Alpha(1), 1.0f);
    EXPECT_EQ(intro->firstIndex, 2);
    Press();
    Press();
    // Four steps so far, 1, 2, 3, 4, so the last page is still fading and the story has not ended.
    EXPECT_EQ(intro->firstIndex, 4);

    Press();  // on the last page
    const auto& info = DataManager::GetData().commonInfo;
    // Ending the story sets one flag and clears the other, so the next start goes past the intro.
    EXPECT_TRUE(info.First_Story);
    EXPECT_FALSE(info.isViewIntro);
    // Searches for the exact text, so the check also depends on the record being written without a
    // space after the colon.
    EXPECT_NE(PlayerPrefs::GetString("UserData").find("\"First_Story\":true"), std::string::npos)
        << "the end of the story is saved";
    EXPECT_TRUE(ui->isIntroEnd);
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_EQ(Stack(), S{"UI_Main"});

    // Opened again, it does not show, and the lobby stays as it was: alone on the stack, no dim
    // overlay, and the back key still reaches the quit prompt.
    View(PrefabName::UI_Intro);
    ExpectTheLobbyAlone();
}

// Asks for the intro by event after start-up has skipped it. A request that opened nothing but
// still hid the lobby, pushed a name or left the dim on would fail one of the checks.
TEST_F(UIControllerScreensTest, OpeningTheIntroAfterTheStoryWasReadLeavesTheLobbyAlone) {
    auto& info = DataManager::GetData().commonInfo;
    info.isViewIntro = true;
    info.First_Story = true;
    Boot();
    ExpectTheLobbyAlone();
    View(PrefabName::UI_Intro);
    ExpectTheLobbyAlone();
    // The key opens the quit prompt only if the lobby is really taken to be on top, so this tests
    // the manager's state beyond the two lists.
    BackKey();
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(Stack(), (S{"UI_Main", "UI_GameQuit"}));
    EXPECT_TRUE(Shows("UI_GameQuit"));
    BackKey();
    ExpectTheLobbyAlone();
}

// Both flags are set, and the story having been read wins. isIntroEnd must then become true
// without an intro to end it, or start-up would wait on the title.
TEST_F(UIControllerScreensTest, AStoryAlreadyReadDoesNotHoldUpStartUp) {
    auto& info = DataManager::GetData().commonInfo;
    info.isViewIntro = true;
    info.First_Story = true;
    Boot();
    EXPECT_FALSE(Shows("UI_Intro"));
    EXPECT_EQ(Visible(), S{"UI_Main"});
    EXPECT_TRUE(ui->isIntroEnd);
}

TEST_F(UIControllerScreensTest, TheIntroContentIsScaledByTheScreenClass) {
    struct Case {
        ResolutionType type;
        float scale;
    };
    const std::vector<Case> cases = {{ResolutionType::resolution_9v16, 1.3f},   {ResolutionType::resolution_9v18, 1.3f},
                                     {ResolutionType::resolution_9v18_5, 1.3f}, {ResolutionType::resolution_10v16, 1.25f},
                                     {ResolutionType::resolution_9v19_5, 1.4f}, {ResolutionType::resolution_3v4, 1.0f}};
    for (const Case& c : cases) EXPECT_FLOAT_EQ(UI_Intro::ContentScale(c.type), c.scale);
    // Set before the template is built, because the scale is already in place when it is read
    // below without a frame in between.
    GameManager::Instance()->currentResolution = ResolutionType::resolution_9v19_5;
    std::vector<std::string> errors;
    GameObject* root = UITemplates::InstantiateChecked("UI_Intro", nullptr, errors);
    EXPECT_FLOAT_EQ(root->GetComponent<UI_Intro>()->contentTransform->localScale.x, 1.4f);
}

TEST_F(UIControllerScreensTest, TheLobbyKeepsItsPartsApartOnEveryScreenClass) {
    struct Case {
        ResolutionType type;
        float height;
    };
    // Each height is 720 times the ratio of the class: 9 by 16 gives 1280, 3 by 4 gives 960, 9 by
    // 19.5 gives 1560.
    const std::vector<Case> cases = {{ResolutionType::resolution_9v16, 1280},   {ResolutionType::resolution_3v4, 960},
                                     {ResolutionType::resolution_10v16, 1152},  {ResolutionType::resolution_9v18, 1440},
                                     {ResolutionType::resolution_9v18_5, 1480}, {ResolutionType::resolution_9v19_5, 1560}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.height);
        // Canvas size and screen class describe the same screen and are changed together, before
        // the lobby is built from them.
        Engine::Get().renderer().SetCanvasSize({720, c.height});
        GameManager::Instance()->currentResolution = c.type;
        std::vector<std::string> errors;
        GameObject* root = UITemplates::InstantiateChecked("UI_Main", nullptr, errors);
        ASSERT_NE(root, nullptr);
        StepFrames(2);
        // A name that is not found fails the test by name and yields an empty rectangle, so the
        // remaining checks can go on without a null pointer.
        auto rect = [&](std::string_view name) {
            GameObject* o = root->FindDeep(name);
            auto* w = o ? o->GetComponent<UIWidget>() : nullptr;
            EXPECT_NE(w, nullptr) << name;
            return w ? w->WorldRect() : Rect{};
        };
        const Rect body = rect("Body"), tray = rect("ItemTray"), start = rect("StartButton");
        const Rect screen = UIScreen::ScreenRect();
        // The sprites have clear margins, so their middles tell where they show.
        const float middle = body.y + body.h / 2;
        // y grows upwards, so tray.y + tray.h is the top edge of the strip and the middle of the
        // body has to lie above it.
        EXPECT_GT(middle, tray.y + tray.h) << "the character stands on the boost strip, not behind it";
        EXPECT_LT(middle, rect("TotalLabel").y) << "the character stands below the score lines";
        for (const char* button : {"ShopButton", "QuestButton", "SettingsButton"}) {
            EXPECT_FALSE(rect(button).Overlaps(tray)) << button;
            EXPECT_FALSE(rect(button).Overlaps(start)) << button;
        }
        const Rect box = rect("RewardBox");
        EXPECT_LE(box.x + box.w, screen.x + screen.w) << "the reward box stays on screen";
        // The old lobby is removed, with a frame for it to go, before the next size is built.
        GameObject::Destroy(root);
        StepFrames(1);
    }
}

}  // namespace

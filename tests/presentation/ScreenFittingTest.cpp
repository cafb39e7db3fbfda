/*
 * Checks how a screen's width to height ratio becomes an aspect class and how that class sizes the
 * canvas, backgrounds, scaled targets and moved objects. The class is shared through GameManager's
 * currentResolution, so it has to be set before a fit runs. The safe area test stands apart: it
 * turns a rectangle on the canvas into anchors and does not set a class.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "presentation/ResolusionChecker.h"
#include "presentation/RvSetResolution.h"
#include "presentation/SafeAreaUI.h"
#include "presentation/ScreenFitting.h"
#include "presentation/SetResolutionItem.h"
#include "support/EngineFixture.h"

namespace {

using RT = ResolutionType;

// The phone flag and the safe area override are static and would outlive a test, so TearDown puts
// both back before the engine goes down.
class ScreenFittingTest : public EngineFixture {
protected:
    void TearDown() override {
        RvSetResolution::isMobilePlatform = false;
        UIScreen::SetSafeAreaOverride(std::nullopt);
        EngineFixture::TearDown();
    }
    // Sets the aspect class directly, so a test can choose one without a renderer of that shape.
    GameManager& Manager(RT type) {
        GameManager* gm = GameManager::Instance();
        gm->currentResolution = type;
        return *gm;
    }
};

TEST_F(ScreenFittingTest, ScreensFallIntoTheirAspectClasses) {
    struct Case {
        int w, h;
        RT expected;
        // The height that goes with a canvas width of 720: 720 × 16 / 9 = 1280 for 9:16, and 720 ×
        // 19.5 / 9 = 1560 for 9:19.5.
        float designHeight;
    };
    const std::vector<Case> cases = {
        {1080, 1920, RT::resolution_9v16, 1280},   // 0.5625
        {1080, 2160, RT::resolution_9v18, 1440},   // 0.5, the boundary belongs to 9:18
        {1080, 2220, RT::resolution_9v18_5, 1480}, // 0.486
        {1080, 2340, RT::resolution_9v19_5, 1560}, // 0.4615
        {1200, 1920, RT::resolution_10v16, 1152},  // 0.625
        {1536, 2048, RT::resolution_3v4, 960},     // 0.75, the boundary belongs to 3:4
        {800, 1000, RT::resolution_9v16, 1280},    // 0.8: wider than 3:4 falls back
        {720, 1280, RT::resolution_9v16, 1280},
        {470, 1000, RT::resolution_9v18_5, 1480},  // 0.47 exactly
        {570, 1000, RT::resolution_10v16, 1152},   // 0.57 exactly
        {630, 1000, RT::resolution_3v4, 960},      // 0.63 exactly
    };
    // Sizes such as 470 x 1000 sit exactly on a limit. At 0.47, 0.57 and 0.63 the wider class
    // wins, so changing a comparison between strict and inclusive shows up here.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        EXPECT_EQ(ScreenFitting::Classify(Vec2(float(c.w), float(c.h))), c.expected);
        EXPECT_FLOAT_EQ(ScreenFitting::DesignHeight(c.expected), c.designHeight);
    }
    // A value that is none of the classes gives 0, not the 9:16 height that an unmatched screen
    // falls back to.
    EXPECT_FLOAT_EQ(ScreenFitting::DesignHeight(static_cast<RT>(9)), 0.0f);
}

TEST_F(ScreenFittingTest, CheckResolutionSetsTheClassAndTheCanvasHeight) {
    Engine::Get().SetRenderer(CreateHeadlessRenderBackend({1080, 2340}));
    // Starts from a class that does not fit the screen, so the checks below cannot pass unless
    // CheckResolution stores the new one.
    GameManager& gm = Manager(RT::resolution_9v16);
    EXPECT_EQ(ScreenFitting::CheckResolution(gm), RT::resolution_9v19_5);
    EXPECT_EQ(gm.currentResolution, RT::resolution_9v19_5);
    // The canvas keeps its width of 720 whatever the pixel width is; the class decides the height.
    EXPECT_EQ(Engine::Get().renderer().canvasSize(), Vec2(720, 1560));
}

TEST_F(ScreenFittingTest, BackgroundHeightsFollowTheClassRoundingHalvesToEven) {
    struct Case {
        RT type;
        Vec2 origin;
        // Added to both width and height after rounding: 1281 × 0.75 = 960.75 becomes 961, and a
        // correction of 4 then gives 724 x 965.
        int correction;
        Vec2 expected;
    };
    const std::vector<Case> cases = {
        {RT::resolution_3v4, {720, 1281}, 0, {720, 961}},     // 960.75 → 961
        {RT::resolution_3v4, {720, 1281}, 4, {724, 965}},
        {RT::resolution_3v4, {720, 1282}, 0, {720, 962}},     // 961.5 → 962 (even)
        {RT::resolution_3v4, {720, 1286}, 0, {720, 964}},     // 964.5 → 964 (even)
        {RT::resolution_9v19_5, {720, 1280}, 0, {720, 1560}},  // × 1.21875
        {RT::resolution_9v16, {720.9f, 1281.7f}, 2, {722, 1283}},  // origin taken as integers
        {RT::resolution_10v16, {0, 1281}, 0, {720, 1152}},    // origin not set: the design size
        {RT::resolution_9v18, {0, 0}, 10, {730, 1450}},
    };
    // The height is scaled by design height / 1280. Fractions of the origin are cut off first, so
    // 720.9 x 1281.7 counts as 720 x 1281, and a zero width is enough to make the design size take
    // over.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        Manager(c.type);
        GameObject* root = GameObject::Create("screen");
        auto* fit = root->AddComponent<RvSetResolution>();
        fit->targetObject.push_back(GameObject::Create("content", root));
        fit->backGroundImage = GameObject::Create("bg", root)->AddComponent<UISprite>();
        fit->backGroundImageOriginSize = c.origin;
        fit->correctionValue = c.correction;
        fit->SetResolution(0);
        EXPECT_EQ(fit->backGroundImage->size, c.expected);
    }
}

// One root holds three targets: one whose item supplies the scale, one whose item has scaling
// switched off, and one with no item. The last two fall through to the values on RvSetResolution.
TEST_F(ScreenFittingTest, TargetsTakeTheItemsScaleElseTheirOwnElseTheTables) {
    Manager(RT::resolution_10v16);
    GameObject* root = GameObject::Create("screen");
    auto* fit = root->AddComponent<RvSetResolution>();
    GameObject* withItem = GameObject::Create("withItem", root);
    GameObject* container = GameObject::Create("container", withItem);
    auto* item = withItem->AddComponent<SetResolutionItem>();
    item->containerTransform = container;
    item->v3Scale_10v16 = {0.8f, 0.8f, 1};
    item->v3Pos_10v16 = {0, 40, 0};
    GameObject* scaleOff = GameObject::Create("scaleOff", root);
    auto* offItem = scaleOff->AddComponent<SetResolutionItem>();
    offItem->enableScale = false;
    offItem->enablePosition = false;
    GameObject* plain = GameObject::Create("plain", root);
    fit->targetObject = {withItem, scaleOff, plain};
    fit->v3Scale_10v16 = {0.5f, 0.5f, 0.5f};

    fit->SetResolution(0);
    EXPECT_EQ(withItem->localScale, Vec3(0.8f, 0.8f, 1));
    // The item's position goes to its container, while its scale goes to the target itself.
    EXPECT_EQ(container->localPosition, Vec3(0, 40, 0));
    EXPECT_EQ(scaleOff->localScale, Vec3(0.5f, 0.5f, 0.5f));
    EXPECT_EQ(plain->localScale, Vec3(0.5f, 0.5f, 0.5f));
    // Fitting also renames a target without an item, so looking it up by its old name fails
    // afterwards.
    EXPECT_EQ(plain->name, "Rescale_Parent");

    // autoResize replaces the component's own scale with the table's: 0.9 for 10:16, which is 1152
    // / 1280.
    fit->autoResize = true;
    fit->SetResolution(0);
    EXPECT_EQ(plain->localScale, Vec3(0.9f, 0.9f, 0.9f));
    // The table holds 1.218, slightly less than the exact 1.21875 used for background heights.
    EXPECT_EQ(RvSetResolution::GetScaleValue(RT::resolution_9v19_5), Vec3(1.218f, 1.218f, 1.218f));
    EXPECT_EQ(RvSetResolution::GetScaleValue(RT::resolution_9v16), Vec3::One());

    // Away from a phone a later fit is applied again, so the 0.8 from 10:16 must give way to 1.
    Manager(RT::resolution_9v16);
    fit->SetResolution(0);
    EXPECT_EQ(withItem->localScale, Vec3::One());
}

TEST_F(ScreenFittingTest, OnAPhoneASecondFitChangesNothing) {
    RvSetResolution::isMobilePlatform = true;
    Manager(RT::resolution_3v4);
    GameObject* root = GameObject::Create("screen");
    auto* fit = root->AddComponent<RvSetResolution>();
    GameObject* target = GameObject::Create("t", root);
    fit->targetObject = {target};
    fit->autoResize = true;
    fit->SetResolution(0);
    EXPECT_EQ(target->localScale, Vec3(0.75f, 0.75f, 0.75f));
    // The class is changed on purpose. If the second fit ran, the scale would have to follow 9:18
    // and leave 0.75.
    Manager(RT::resolution_9v18);
    fit->SetResolution(0);
    EXPECT_EQ(target->localScale, Vec3(0.75f, 0.75f, 0.75f));
}

TEST_F(ScreenFittingTest, ResolusionCheckerMovesOnlyOnTheTallestScreensWithMatchingLists) {
    struct Case {
        RT type;
        size_t offsets;
        Vec3 expected;
    };
    const std::vector<Case> cases = {
        {RT::resolution_9v19_5, 1, {10, 100, 0}},
        {RT::resolution_9v18_5, 1, {10, 20, 0}},
        {RT::resolution_9v19_5, 2, {10, 20, 0}},  // lists of different lengths: nothing moves
    };
    // With one offset the target goes from y 20 to 20 + 80 = 100 on 9:19.5. 9:18.5 is the next
    // tallest class and already leaves it in place.
    for (const Case& c : cases) {
        Manager(c.type);
        GameObject* target = GameObject::Create("target");
        target->localPosition = {10, 20, 0};
        GameObject* holder = GameObject::Create("holder");
        holder->SetActive(false);  // filled in before it is created, as a template does
        auto* checker = holder->AddComponent<ResolusionChecker>();
        checker->targetTransform = {target};
        checker->movePosition.assign(c.offsets, Vec3(0, 80, 0));
        // Activation starts the checker. Were the holder active from the beginning, the checker
        // could start with empty lists and move nothing.
        holder->SetActive(true);
        EXPECT_EQ(target->localPosition, c.expected);
    }
}

TEST_F(ScreenFittingTest, SafeAreaUISpansTheSafeArea) {
    struct Case {
        Rect safe;  // canvas units, top-down
        Vec2 min, max;
    };
    const std::vector<Case> cases = {
        {{0, 0, 720, 1280}, {0, 0}, {1, 1}},
        {{0, 64, 720, 1152}, {0, 0.05f}, {1, 0.95f}},
        {{36, 128, 648, 1088}, {0.05f, 0.05f}, {0.95f, 0.9f}},
    };
    // The rectangle counts from the top and the anchors from the bottom, so y is flipped. In the
    // last case the top gap is 128 / 1280 = 0.1, giving max y 0.9, and the bottom gap is 1280 -
    // 128 - 1088 = 64, giving min y 0.05.
    for (const Case& c : cases) {
        UIScreen::SetSafeAreaOverride(c.safe);
        GameObject* o = GameObject::Create("safe");
        auto* anchor = o->AddComponent<UIAnchor>();
        o->AddComponent<SafeAreaUI>()->Apply();
        EXPECT_NEAR(anchor->anchorMin.x, c.min.x, 1e-5);
        EXPECT_NEAR(anchor->anchorMin.y, c.min.y, 1e-5);
        EXPECT_NEAR(anchor->anchorMax.x, c.max.x, 1e-5);
        EXPECT_NEAR(anchor->anchorMax.y, c.max.y, 1e-5);
    }
}

}  // namespace

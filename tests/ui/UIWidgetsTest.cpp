/*
 * Checks the layout arithmetic of single widgets: label wrapping and fitting, anchors, grids,
 * progress bars and scroll views. Most expected values follow from the fixed glyph widths of the
 * headless renderer or from the canvas size, so they can be worked out by hand. Several widgets
 * compute their layout only when asked, through lines(), Apply() or Reposition(), while the scroll
 * view needs stepped frames to finish its movement. The canvas and safe area are shared by the
 * tests and are put back after each one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/Engine.h"
#include "engine/render/RenderBackend.h"
#include "support/EngineFixture.h"

namespace {

class UIWidgetsTest : public EngineFixture {
protected:
    // The anchor test changes the canvas size and the safe area, which would shift the layout of
    // later tests. Both are restored while the engine's renderer is still available, before the
    // base fixture is torn down.
    void TearDown() override {
        UIScreen::SetSafeAreaOverride(std::nullopt);
        Engine::Get().renderer().SetCanvasSize({720, 1280});
        EngineFixture::TearDown();
    }
    // The minimum of 10 is the floor for shrinking. The caller's size is a limit for the clamp and
    // shrink modes, but is overwritten by ResizeFreely.
    UILabel* Label(const std::string& text, Vec2 size, int fontSize, UILabel::Overflow overflow) {
        auto* l = GameObject::Create("label")->AddComponent<UILabel>();
        l->text = text;
        l->size = size;
        l->fontSize = fontSize;
        l->minFontSize = 10;
        l->overflow = overflow;
        return l;
    }
};

// The headless renderer measures Latin glyphs at 0.55 × the size and CJK ones at 1 × the size.
TEST_F(UIWidgetsTest, LabelsWrapBetweenWordsAndBetweenCjkCharacters) {
    struct Case {
        const char* text;
        float width;
        std::vector<std::string> lines;
    };
    // "Do you really" is 13 glyphs × 13.2 = 171.6 and fits in 200; with " want" it would be 237.6.
    // The Korean first line is 5 × 24 plus a space of 13.2, so 133.2 of 140. The Japanese text has
    // no spaces and breaks after 120 / 24 = 5 characters.
    const std::vector<Case> cases = {
        {"Do you really want to quit?", 200, {"Do you really", "want to quit?"}},  // 13.2 per glyph
        {"one\ntwo", 600, {"one", "two"}},
        {"정말 게임을 종료할까요?", 140, {"정말 게임을", "종료할까요?"}},           // Korean breaks at spaces
        {"本当にゲームを終了しますか", 120, {"本当にゲー", "ムを終了し", "ますか"}},  // 24 px per glyph
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // A height of 400 is far more than three lines need, so clamping cuts nothing and only the
        // wrapping is tested.
        UILabel* l = Label(c.text, {c.width, 400}, 24, UILabel::Overflow::ClampContent);
        EXPECT_EQ(l->lines(), c.lines);
    }
}

TEST_F(UIWidgetsTest, ShrinkContentMakesLongTextFitAndResizeFreelyGrows) {
    UILabel* shrink = Label("Probabilidades del cofre", {200, 50}, 40, UILabel::Overflow::ShrinkContent);
    // At 40 a Latin glyph is 22 wide, so the 14 letters of the first word alone take 308 of the
    // 200 allowed. Wrapping cannot help, and the size has to drop.
    EXPECT_LT(shrink->printedFontSize(), 40);
    EXPECT_LE(shrink->printedSize().x, 200.0f);
    EXPECT_LE(shrink->printedSize().y, 50.5f);

    UILabel* grow = Label("1,234,567", {10, 10}, 20, UILabel::Overflow::ResizeFreely);
    // Asking for the lines runs the layout, which writes the new size into the label. Without this
    // call size would still be 10 × 10.
    grow->lines();
    // Nine glyphs of 11 each give 99; the height is one line of 24.
    EXPECT_FLOAT_EQ(grow->size.x, 9 * 20 * 0.55f);
    EXPECT_FLOAT_EQ(grow->size.y, 24.0f);
}

TEST_F(UIWidgetsTest, ClampingKeepsEveryLineWhenTheHeightOrSpacingLeavesRoom) {
    // Three lines; a height beyond int range, or a spacing that cancels the line height, keeps them all.
    UILabel* tall = Label("one\ntwo\nthree", {400, 3e38f}, 20, UILabel::Overflow::ClampContent);
    EXPECT_EQ(tall->lines().size(), 3u);
    UILabel* overlap = Label("one\ntwo\nthree", {400, 30}, 20, UILabel::Overflow::ClampContent);
    // The step from line to line becomes 24 - 24 = 0, so the number of lines that fit cannot be
    // found by dividing the height by the step.
    overlap->spacingY = -24;  // the headless line height
    EXPECT_EQ(overlap->lines().size(), 3u);
    UILabel* cut = Label("one\ntwo\nthree", {400, 50}, 20, UILabel::Overflow::ClampContent);
    // Two lines take 48 of the 50 available and a third would need 72, so it is dropped.
    EXPECT_EQ(cut->lines(), (std::vector<std::string>{"one", "two"}));
}

TEST_F(UIWidgetsTest, AnchorsFollowTheScreenAndTheSafeArea) {
    Engine::Get().renderer().SetCanvasSize({720, 1560});
    // The rectangle is measured from the top of the canvas, with y pointing down, whereas anchored
    // positions have y pointing up.
    UIScreen::SetSafeAreaOverride(Rect{0, 80, 720, 1440});  // 80 cut at the top, 40 at the bottom
    struct Case {
        UIAnchor::Side side;
        UIAnchor::Container container;
        Vec2 offset;
        Vec3 expected;  // UI space, origin at the centre, y up
    };
    // The canvas reaches 780 above and below its centre. The safe top is 780 - 80 = 700, which the
    // offset lowers to 650; the safe bottom is -740, raised by 60 to -680. The safe centre lies at
    // -20 because the cut at the top is 40 larger than the one at the bottom.
    const std::vector<Case> cases = {
        {UIAnchor::Side::Top, UIAnchor::Container::Screen, {0, -50}, {0, 730}},
        {UIAnchor::Side::Top, UIAnchor::Container::SafeArea, {0, -50}, {0, 650}},
        {UIAnchor::Side::Bottom, UIAnchor::Container::SafeArea, {0, 60}, {0, -680}},
        {UIAnchor::Side::TopLeft, UIAnchor::Container::Screen, {20, -20}, {-340, 760}},
        {UIAnchor::Side::Center, UIAnchor::Container::SafeArea, {}, {0, -20}},
    };
    for (const Case& c : cases) {
        GameObject* o = GameObject::Create("anchored");
        auto* a = o->AddComponent<UIAnchor>();
        a->side = c.side;
        a->container = c.container;
        a->pixelOffset = c.offset;
        a->Apply();
        EXPECT_EQ(o->position(), c.expected) << static_cast<int>(c.side);
    }

    // Stretched to the safe area, through the anchor rectangle.
    GameObject* o = GameObject::Create("stretched");
    auto* s = o->AddComponent<UISprite>();
    auto* a = o->AddComponent<UIAnchor>();
    a->container = UIAnchor::Container::SafeArea;
    // The anchor then sizes the sprite on the same object as well as placing it, so the sprite has
    // to exist before Apply().
    a->useAnchorRect = true;
    a->Apply();
    EXPECT_EQ(s->size, Vec2(720, 1440));
    EXPECT_EQ(o->position(), Vec3(0, -20, 0));
}

TEST_F(UIWidgetsTest, GridLaysOutActiveChildrenCentred) {
    GameObject* g = GameObject::Create("grid");
    auto* grid = g->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    grid->maxPerLine = 2;
    std::vector<GameObject*> cells;
    for (int i = 0; i < 5; ++i) cells.push_back(GameObject::Create(std::to_string(i), g));
    cells[1]->SetActive(false);
    // Cell 1 takes no slot, so cell 2 moves up into the first row. Two columns of 100 are centred
    // at -50 and 50, two rows of 50 at 25 and -25.
    grid->Reposition();
    // Four active cells in two rows of two.
    EXPECT_EQ(cells[0]->localPosition, Vec3(-50, 25, 0));
    EXPECT_EQ(cells[2]->localPosition, Vec3(50, 25, 0));
    EXPECT_EQ(cells[3]->localPosition, Vec3(-50, -25, 0));
    EXPECT_EQ(cells[4]->localPosition, Vec3(50, -25, 0));
}

TEST_F(UIWidgetsTest, AGridLineLongerThanItsCellsIsOneLine) {
    GameObject* g = GameObject::Create("grid");
    auto* grid = g->AddComponent<UIGrid>();
    grid->cellWidth = 100;
    grid->cellHeight = 50;
    // The line must be measured by the cells it holds, as a width computed from this limit would
    // overflow. Three cells of 100 centred on 0 start at -100.
    grid->maxPerLine = std::numeric_limits<int>::max();
    std::vector<GameObject*> cells;
    for (int i = 0; i < 3; ++i) cells.push_back(GameObject::Create(std::to_string(i), g));
    grid->Reposition();
    EXPECT_EQ(cells[0]->localPosition, Vec3(-100, 0, 0));
    EXPECT_EQ(cells[2]->localPosition, Vec3(100, 0, 0));
    // The line now runs downwards: three cells of 50 put the first at 50 and the last at -50.
    grid->arrangement = UIGrid::Arrangement::Vertical;
    grid->Reposition();
    EXPECT_EQ(cells[0]->localPosition, Vec3(0, 50, 0));
    EXPECT_EQ(cells[2]->localPosition, Vec3(0, -50, 0));
}

TEST_F(UIWidgetsTest, ProgressBarSizesOrFillsItsForeground) {
    GameObject* o = GameObject::Create("bar");
    auto* fg = GameObject::Create("fg", o)->AddComponent<UISprite>();
    // The width is set before the bar sees the sprite, because 300 is the full width that later
    // values are a fraction of.
    fg->size = {300, 20};
    auto* bar = o->AddComponent<UIProgressBar>();
    bar->foreground = fg;
    float reported = -1;
    bar->onChange = [&](float v) { reported = v; };
    bar->SetValue(0.25f);
    EXPECT_FLOAT_EQ(fg->size.x, 75.0f);
    EXPECT_FLOAT_EQ(reported, 0.25f);
    // Values above 1 are limited to 1. The result of 300 also shows that the bar keeps the full
    // width and does not scale the current 75.
    bar->SetValue(3.0f);
    EXPECT_FLOAT_EQ(fg->size.x, 300.0f);

    // For a filled sprite the value goes into fillAmount, so the bar has to look at the type on
    // each change.
    fg->type = UISprite::Type::Filled;
    bar->SetValue(0.5f);
    EXPECT_FLOAT_EQ(fg->fillAmount, 0.5f);
}

TEST_F(UIWidgetsTest, ScrollViewSpringsTheChosenItemIntoTheCentre) {
    GameObject* view = GameObject::Create("view");
    auto* scroll = view->AddComponent<UIScrollView>();
    GameObject* content = GameObject::Create("content", view);
    scroll->content = content;
    std::vector<GameObject*> items;
    for (int i = 0; i < 5; ++i) {
        items.push_back(GameObject::Create(std::to_string(i + 1), content));
        // Items lie at 0, 150, 300, 450 and 600 within the content. Centring one means moving the
        // content by the negative of its x.
        items.back()->localPosition = {i * 150.0f, 0, 0};
    }
    GameObject* centred = nullptr;
    int finished = 0;
    scroll->onCenter = [&](GameObject* g) { centred = g; };
    scroll->onCenterFinished = [&] { ++finished; };

    scroll->CenterOn(items[2]);
    // The choice is reported at once, before the content has moved. onCenterFinished comes only
    // after the spring has settled, within the 120 frames below.
    EXPECT_EQ(centred, items[2]);
    StepFrames(120);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(content->localPosition, Vec3(-300, 0, 0));

    // A drag that leaves item 4 nearest the centre settles on it.
    scroll->OnUIDragStart();
    // The drag takes the content from -300 to -440. Item 4, at 450, is then 10 from the centre and
    // item 3 is 140 away, so the release picks item 4 and the spring covers the last 10.
    scroll->OnUIDrag({-140, 0});
    scroll->OnUIDragEnd();
    EXPECT_EQ(centred, items[3]);
    StepFrames(120);
    EXPECT_EQ(content->localPosition, Vec3(-450, 0, 0));
}

}  // namespace

/*
 * Checks the order in which the UI pass draws, and what it sends to the renderer for clipped,
 * sliced and shrunken widgets. The ordering tests build a small tree with Panel and Sprite and
 * compare the names from BuildDrawList, so no frame is drawn. The clipping and slicing tests draw
 * a frame into a RecordingBackend and examine the recorded calls. The label test draws nothing and
 * uses the recorder for its text measuring, which needs no real font.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRenderPass.h"
#include "engine/ui/UISprite.h"
#include "support/EngineFixture.h"
#include "ui/RecordingBackend.h"

namespace {

// A renderable outside the UI: drawn by depth before every panel.
class WorldThing : public Renderable {
public:
    // Empty because only its place in the draw list matters.
    void Draw(RenderContext&) override {}
};

class UIRenderPassTest : public EngineFixture {
protected:
    GameObject* Panel(const std::string& name, int depth, GameObject* parent = nullptr) {
        GameObject* o = GameObject::Create(name, parent);
        o->AddComponent<UIPanel>()->depth = depth;
        return o;
    }
    GameObject* Sprite(const std::string& name, GameObject* parent, int depth) {
        GameObject* o = GameObject::Create(name, parent);
        auto* s = o->AddComponent<UISprite>();
        s->spriteName = "white";
        s->depth = depth;
        return o;
    }
    // Object names in drawing order, first drawn first.
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (const UIDrawEntry& e : UIRenderPass::BuildDrawList()) names.push_back(e.renderable->gameObject().name);
        return names;
    }
};

TEST_F(UIRenderPassTest, WorldFirstThenPanelsByDepthThenWidgetsByDepthThenTreeOrder) {
    // Created before "low" but with the greater depth, so its sprite must come last: panel depth
    // outranks the order in the tree.
    GameObject* high = Panel("high", 200);
    GameObject* low = Panel("low", 100);
    Sprite("high.a", high, 0);
    Sprite("low.top", low, 5);
    Sprite("low.first", low, 1);
    Sprite("low.second", low, 1);  // same depth: tree order
    // A panel inside a panel sorts by its own depth. With 150 its sprite comes after all of "low"
    // (100) and before "high" (200), although it is a child of "low".
    GameObject* nested = Panel("nested", 150, low);
    Sprite("nested.a", nested, 0);
    // 999 is greater than every panel depth here, yet the object is drawn before the panels; its
    // depth only ranks it against "world.back".
    GameObject::Create("world")->AddComponent<WorldThing>()->depth = 999;
    GameObject::Create("world.back")->AddComponent<WorldThing>()->depth = -5;

    const std::vector<std::string> want = {"world.back", "world", "low.first", "low.second", "low.top",
                                           "nested.a",   "high.a"};
    EXPECT_EQ(Order(), want);
}

TEST_F(UIRenderPassTest, InactiveObjectsAndDisabledWidgetsAreNotDrawn) {
    GameObject* p = Panel("p", 0);
    GameObject* hidden = Sprite("hidden", p, 0);
    GameObject* off = Sprite("off", p, 0);
    GameObject* group = GameObject::Create("group", p);
    // This sprite stays active and enabled itself; only its parent is switched off below.
    Sprite("under.hidden.group", group, 0);
    Sprite("shown", p, 0);
    hidden->SetActive(false);
    // Disables the component while its object stays active, unlike "hidden", where the object
    // itself is switched off.
    off->GetComponent<UISprite>()->SetEnabled(false);
    group->SetActive(false);
    EXPECT_EQ(Order(), std::vector<std::string>{"shown"});
}

TEST_F(UIRenderPassTest, PanelAlphaFadesAndClippingCutsWhatLiesOutside) {
    RecordingBackend* rec = RecordingBackend::Install();

    GameObject* p = Panel("p", 0);
    auto* panel = p->GetComponent<UIPanel>();
    panel->alpha = 0.5f;
    panel->clipping = true;
    panel->clipSize = {200, 200};
    GameObject* inside = Sprite("inside", p, 0);
    inside->GetComponent<UISprite>()->atlasName = "NoSuchAtlas";  // fallback shape: a fill
    GameObject* outside = Sprite("outside", p, 0);
    outside->GetComponent<UISprite>()->atlasName = "NoSuchAtlas";
    outside->localPosition = {0, 500, 0};

    UIRenderPass::Draw(*rec, Color::Black());
    std::vector<RecordingBackend::Call> fills, clips;
    for (const auto& c : rec->calls) {
        if (c.kind == RecordingBackend::Call::Kind::Fill) fills.push_back(c);
        // The recorder also notes the removal of a clip, with hasClip false and an empty
        // rectangle. Only calls that set a region are kept.
        if (c.kind == RecordingBackend::Call::Kind::Clip && c.hasClip) clips.push_back(c);
    }
    // Without a fill the loop below would check nothing and pass.
    ASSERT_FALSE(fills.empty());
    for (const auto& f : fills) {
        EXPECT_LT(f.rect.y, 740.0f) << "the sprite above the clip region was drawn";
        // The sprite's colour is opaque, so the panel's alpha comes through as it is: 1 × 0.5.
        EXPECT_FLOAT_EQ(f.color.a, 0.5f);
    }
    ASSERT_EQ(clips.size(), 1u);
    // The 200 × 200 region around the canvas centre (360, 640).
    EXPECT_FLOAT_EQ(clips[0].rect.x, 260.0f);
    EXPECT_FLOAT_EQ(clips[0].rect.y, 540.0f);
    EXPECT_FLOAT_EQ(clips[0].rect.w, 200.0f);
}

TEST_F(UIRenderPassTest, SlicedSpritesScaleTheirCornersAndMeetOnWholePixels) {
    // Built by hand instead of with Install, so that the canvas and output sizes are set before
    // the engine gets the renderer. The raw pointer is taken before the move, which leaves
    // `backend` empty.
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend* rec = backend.get();
    rec->SetCanvasSize({720, 960});
    rec->output = {768, 1024};  // 1.0667 output pixels per canvas unit
    Engine::Get().SetRenderer(std::move(backend));

    GameObject* p = Panel("p", 0);
    p->localScale = {0.75f, 0.75f, 1};  // as a 3:4 screen shrinks its anchored widgets
    GameObject* b = Sprite("button", p, 0);
    // Fractions on purpose: without rounding, the cuts between the pieces would fall between
    // output pixels.
    b->localPosition = {13.3f, -7.1f, 0};
    auto* s = b->GetComponent<UISprite>();
    s->SetSprite("Common", "btn_start");  // 320 × 120, borders 42, 40, 42, 50
    s->type = UISprite::Type::Sliced;
    s->size = {380, 136};

    UIRenderPass::Draw(*rec, Color::Black());
    std::vector<Rect> pieces;
    for (const auto& c : rec->calls)
        if (c.kind == RecordingBackend::Call::Kind::Texture) pieces.push_back(c.rect);
    // Three rows of three pieces, from the top left to the bottom right, so the piece at (row,
    // col) is pieces[row * 3 + col].
    ASSERT_EQ(pieces.size(), 9u);
    const float px = 1024.0f / 960.0f;
    // The left border of 42 becomes 31.5 and the top one of 40 becomes 30. Rounding both edges of
    // a piece to whole pixels can change its size by one pixel, 960 / 1024 = 0.94 canvas units,
    // which the tolerance of 1 allows.
    EXPECT_NEAR(pieces[0].w, 42 * 0.75f, 1.0f) << "corners shrink with the object";
    EXPECT_NEAR(pieces[0].h, 40 * 0.75f, 1.0f);
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 2; ++col) {
            const Rect& a = pieces[row * 3 + col];
            const Rect& next = pieces[row * 3 + col + 1];
            // Pieces may overlap a little but must not leave a gap, through which the background
            // would show.
            EXPECT_GE(a.x + a.w, next.x) << "a gap between pieces";
            // Times px, the canvas position becomes an output pixel, which has to be a whole
            // number apart from float error.
            EXPECT_NEAR(next.x * px, std::round(next.x * px), 0.01f) << "a cut off the pixel grid";
        }
    for (int col = 0; col < 3; ++col) {
        const Rect& top = pieces[col];
        // The piece right below `top`, one row of three further on.
        const Rect& mid = pieces[3 + col];
        EXPECT_GE(top.y + top.h, mid.y);
        EXPECT_NEAR(mid.y * px, std::round(mid.y * px), 0.01f);
    }
}

TEST_F(UIRenderPassTest, ShrinkToFitSearchesTheFontSizeInsteadOfTryingEachOne) {
    RecordingBackend* rec = RecordingBackend::Install();
    // A new label for each call with the same text and box, so the results differ by font size
    // alone.
    auto fit = [](int fontSize) {
        auto* l = GameObject::Create("label")->AddComponent<UILabel>();
        l->text = "Probabilidades del cofre";
        l->size = {200, 50};
        l->fontSize = fontSize;
        l->minFontSize = 1;
        l->overflow = UILabel::Overflow::ShrinkContent;
        return l;
    };
    UILabel* big = fit(1000);
    // Reset here so that the count covers only the search that printedFontSize makes.
    rec->measures = 0;
    const int chosen = big->printedFontSize();
    EXPECT_LT(rec->measures, 1000) << "a few passes, not one per font size";
    // The largest size that fits: one more does not.
    EXPECT_LE(big->printedSize().x, 200.0f);
    // Half a unit of play on the height; the check of the larger size below uses the same limit,
    // so the two results complement each other.
    EXPECT_LE(big->printedSize().y, 50.5f);
    UILabel* larger = fit(chosen + 1);
    // Raises the minimum to the font size itself, so this label cannot shrink. With the minimum of
    // 1 it could go back to `chosen` and fit, and the check below would prove nothing.
    larger->minFontSize = chosen + 1;
    const Vec2 p = larger->printedSize();
    EXPECT_TRUE(p.x > 200.0f || p.y > 50.5f) << "size " << chosen + 1 << " prints " << p.x << " x " << p.y;
    // Starting from a size that already fits, the search must not go any lower.
    EXPECT_EQ(fit(chosen)->printedFontSize(), chosen) << "a size that fits is kept";
}

}  // namespace

/*
 * Feeds presses, moves and releases through Input and checks which UI object receives them. The
 * tests build small widget trees around the canvas centre, push an event and step a frame so that
 * it is handled before the next one. The first test asks the raycast directly, without any input.
 * The other two read the clicked list, which the button handlers fill with names, and the drag
 * test also counts the scroll view's callbacks.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIEventSystem.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "support/EngineFixture.h"

namespace {

constexpr Vec2 kCentre{360, 640};  // canvas centre of the 720 × 1280 test canvas

class UIEventSystemTest : public EngineFixture {
protected:
    // The base set-up comes before the first object is created. The event system lives on an
    // ordinary object, so each test gets a new one.
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject::Create("EventSystem")->AddComponent<UIEventSystem>();
    }
    // A button in its own panel, 200 × 200 around the canvas centre.
    UIButton* Button(const std::string& name, int panelDepth, int clicksInto = -1) {
        // Each button has a panel of its own, so panelDepth alone decides between two buttons at
        // the same spot.
        GameObject* p = GameObject::Create(name + ".panel");
        p->AddComponent<UIPanel>()->depth = panelDepth;
        GameObject* b = GameObject::Create(name, p);
        auto* s = b->AddComponent<UISprite>();
        s->size = {200, 200};
        auto* btn = b->AddComponent<UIButton>();
        // clicksInto is only compared with zero: a negative value leaves the button without a
        // handler, 0 or more makes a click append the name. The name is captured by copy because
        // the parameter does not outlive this call.
        if (clicksInto >= 0) btn->AddOnClick([this, name] { clicked.push_back(name); });
        return btn;
    }
    // The frame between the two events lets the press be handled before the release arrives. The
    // second frame lets the click be delivered before the caller checks.
    void Tap(Vec2 at) {
        Input::PushPress(at);
        StepFrames(1);
        Input::PushRelease(at);
        StepFrames(1);
    }
    std::vector<std::string> clicked;
};

TEST_F(UIEventSystemTest, TheTopMostHitVolumeTakesThePress) {
    struct Case {
        const char* what;
        std::function<void(UIButton& low, UIButton& high)> setup;
        const char* expected;  // "" for nothing hit
    };
    const std::vector<Case> cases = {
        {"higher panel depth wins", [](UIButton&, UIButton&) {}, "high"},
        {"an inactive object is skipped", [](UIButton&, UIButton& h) { h.gameObject().SetActive(false); }, "low"},
        {"an inactive parent hides it too",
         [](UIButton&, UIButton& h) { h.gameObject().parent()->SetActive(false); }, "low"},
        {"hit volume off", [](UIButton&, UIButton& h) { h.SetHitVolume(false); }, "low"},
        {"outside the panel's clip region",
         [](UIButton&, UIButton& h) {
             auto* p = h.gameObject().parent()->GetComponent<UIPanel>();
             p->clipping = true;
             // A region 50 wide around x = 500 spans 475 to 525 from the panel's centre. The
             // tested point lies at 0, outside it, although the button's own square still covers
             // the point.
             p->clipSize = {50, 50};
             p->clipCenter = {500, 0};
         },
         "low"},
        {"nothing hit when both are gone",
         [](UIButton& l, UIButton& h) {
             l.gameObject().SetActive(false);
             h.gameObject().SetActive(false);
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UIButton* low = Button("low", 10);
        UIButton* high = Button("high", 20);
        c.setup(*low, *high);
        UICollider* hit = UIEventSystem::Raycast(kCentre);
        // A null hit becomes the empty string, so the case where nothing is hit compares like the
        // others.
        EXPECT_EQ(hit ? hit->gameObject().name : std::string(), c.expected);
        GameObject::Destroy(low->gameObject().parent());
        GameObject::Destroy(high->gameObject().parent());
        // The next case puts buttons with the same names at the same spot, so this pair has to be
        // gone before its raycast.
        StepFrames(1);
    }
}

TEST_F(UIEventSystemTest, AClickIsAPressAndReleaseOnTheSameObject) {
    UIButton* b = Button("b", 0, 0);
    Tap(kCentre);
    EXPECT_EQ(clicked, std::vector<std::string>{"b"});

    clicked.clear();
    Input::PushPress(kCentre);
    StepFrames(1);
    // The button reaches 100 to the right of the centre, so this release is 200 past its edge.
    Input::PushRelease({kCentre.x + 300, kCentre.y});  // released off the button
    StepFrames(1);
    EXPECT_TRUE(clicked.empty());

    b->SetEnabled(false);
    Tap(kCentre);
    EXPECT_TRUE(clicked.empty()) << "a disabled button ignores clicks";
    b->SetEnabled(true);
    Tap(kCentre);
    EXPECT_EQ(clicked.size(), 1u);
}

TEST_F(UIEventSystemTest, ADragGoesToTheScrollViewAboveAndIsNoClick) {
    GameObject* view = GameObject::Create("view");
    view->AddComponent<UIPanel>();
    auto* scroll = view->AddComponent<UIScrollView>();
    GameObject* content = GameObject::Create("content", view);
    scroll->content = content;
    GameObject* item = GameObject::Create("item", content);
    item->AddComponent<UISprite>()->size = {200, 200};
    item->AddComponent<UIButton>()->AddOnClick([this] { clicked.push_back("item"); });
    int started = 0, finished = 0;
    scroll->onDragStarted = [&] { ++started; };
    scroll->onDragFinished = [&] { ++finished; };

    Input::PushPress(kCentre);
    StepFrames(1);
    // The finger moves 40 and then 60 in all, which stays within the item's half width of 100. The
    // release is therefore still over the button, and only the drag keeps it from counting as a
    // click.
    Input::PushMove({kCentre.x + 40, kCentre.y});
    StepFrames(1);
    Input::PushMove({kCentre.x + 60, kCentre.y});
    StepFrames(1);
    Input::PushRelease({kCentre.x + 60, kCentre.y});
    StepFrames(1);

    EXPECT_EQ(started, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(clicked.empty());
    EXPECT_FALSE(scroll->isDragging());
}

}  // namespace

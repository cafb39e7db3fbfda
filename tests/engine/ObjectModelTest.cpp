/*
 * Steps the engine through frames and compares what components recorded with the exact sequence
 * expected. Recording components append each callback to one shared log, or count their updates,
 * while the tests change activation, parents and scenes between frames. The fixture's set-up must
 * point the shared log pointer at its own vector before a recording component is added.
 * Comparisons cover the whole log, so tests clear it between phases to look at one transition
 * alone.
 */
#include <gtest/gtest.h>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "support/EngineFixture.h"

namespace {

// Lets components write to the running fixture's log without holding a reference to it. The
// callbacks dereference it unchecked, so a Lifecycle can only be used after SetUp has set it.
std::vector<std::string>* g_log = nullptr;

class Lifecycle : public Component {
public:
    // Prefixes each entry, so one log can show the order across several objects, as in "a:Update"
    // before "x:Update".
    std::string tag;
    explicit Lifecycle(std::string t = "c") : tag(std::move(t)) {}
    void Awake() override { g_log->push_back(tag + ":Awake"); }
    void OnEnable() override { g_log->push_back(tag + ":OnEnable"); }
    void Start() override { g_log->push_back(tag + ":Start"); }
    void Update() override { g_log->push_back(tag + ":Update"); }
    void OnDisable() override { g_log->push_back(tag + ":OnDisable"); }
    void OnDestroy() override { g_log->push_back(tag + ":OnDestroy"); }
};

class ObjectModelTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // GoogleTest builds a new fixture object for each test, so the pointer must be set again
        // to reach the current log.
        g_log = &log;
    }
    std::vector<std::string> log;
};

TEST_F(ObjectModelTest, LifecycleRunsInOrderAndDestroyIsDeferred) {
    GameObject* obj = GameObject::Create("obj");
    obj->AddComponent<Lifecycle>();
    // Awake and OnEnable run inside AddComponent on an active object; Start waits for the next
    // frame, just before the first Update.
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable"}));
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"c:Awake", "c:OnEnable", "c:Start", "c:Update"}));
    log.clear();
    GameObject::Destroy(obj);
    EXPECT_TRUE(log.empty());  // nothing until the end of the frame
    EXPECT_TRUE(obj->IsDestroyed());
    StepFrames(1);
    // There is no "c:Update" here: an object marked destroyed gets no further update in the frame
    // that removes it.
    EXPECT_EQ(log, (std::vector<std::string>{"c:OnDisable", "c:OnDestroy"}));
    EXPECT_EQ(World::Get().Find("obj"), nullptr);
}

TEST_F(ObjectModelTest, InactiveParentDelaysAwakeAndPropagatesToChildren) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before the child exists, so the child's component is added while
    // hidden and even Awake is held back.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Lifecycle>("child");
    EXPECT_TRUE(log.empty());
    StepFrames(1);
    EXPECT_TRUE(log.empty());
    parent->SetActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"child:Awake", "child:OnEnable"}));
    log.clear();
    parent->SetActive(false);
    // Hiding the parent disables the component without destroying it. No frame ran while it was
    // visible, so no Start or Update was logged either.
    EXPECT_EQ(log, (std::vector<std::string>{"child:OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    // The child's own flag stays set; only the combined state along the parent chain turned false.
    EXPECT_TRUE(child->activeSelf());
}

TEST_F(ObjectModelTest, WorldPositionFollowsTheParentChain) {
    GameObject* root = GameObject::Create("root");
    root->localPosition = {100, 50, 0};
    root->localScale = {2, 2, 1};
    GameObject* child = GameObject::Create("child", root);
    child->localPosition = {10, -5, 0};
    // Parent position plus parent scale times local position: 100 + 2 * 10 = 120 and 50 + 2 * -5 =
    // 40.
    EXPECT_EQ(child->position(), (Vec3{120, 40, 0}));
    child->SetPosition({0, 0, 0});
    // SetPosition takes a world position and inverts that sum: (0 - 100) / 2 = -50 and (0 - 50) /
    // 2 = -25.
    EXPECT_EQ(child->localPosition, (Vec3{-50, -25, 0}));
    EXPECT_EQ(root->FindChild("child"), child);
    EXPECT_EQ(root->FindDeep("child"), child);
}

TEST_F(ObjectModelTest, SceneSwitchKeepsPersistentObjectsOnly) {
    World& world = World::Get();
    world.AddSceneBuilder("A", [] { GameObject::Create("fromA"); });
    world.AddSceneBuilder("B", [] { GameObject::Create("fromB"); });
    world.LoadScene("A");
    GameObject* keeper = GameObject::Create("keeper");
    keeper->AddComponent<Lifecycle>("keeper");
    GameObject::DontDestroyOnLoad(keeper);
    auto op = world.LoadSceneAsync("B");
    // Holding activation back parks the load at 0.9 with scene A still active, however many frames
    // pass. Setting it to true lets the next frame make the switch.
    op->allowSceneActivation = false;
    StepFrames(3);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(world.activeScene().name, "A");
    op->allowSceneActivation = true;
    StepFrames(1);
    EXPECT_TRUE(op->isDone());
    EXPECT_EQ(world.activeScene().name, "B");
    EXPECT_NE(world.Find("keeper"), nullptr);
    EXPECT_NE(world.Find("fromB"), nullptr);
    EXPECT_EQ(world.Find("fromA"), nullptr);
    // The scene builders add no Lifecycle, so the one found must be the keeper's, with its tag
    // intact.
    EXPECT_EQ(world.FindObjectOfType<Lifecycle>()->tag, "keeper");
}

}  // namespace

namespace {
class Counter : public Component {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

TEST_F(ObjectModelTest, FramePassesFollowActivationAndParentChanges) {
    GameObject* holder = GameObject::Create("holder");
    GameObject* child = GameObject::Create("child", holder);
    auto* counter = child->AddComponent<Counter>();
    StepFrames(2);
    EXPECT_EQ(counter->updates, 2);
    holder->SetActive(false);  // the parent hides the child at once
    EXPECT_FALSE(child->activeInHierarchy());
    StepFrames(2);
    // Still 2 after two more frames: a hidden component is skipped, and the missed updates are not
    // made up later.
    EXPECT_EQ(counter->updates, 2);
    GameObject* other = GameObject::Create("other");
    child->SetParent(other);  // moved under an active parent: runs again
    EXPECT_TRUE(child->activeInHierarchy());
    StepFrames(1);
    EXPECT_EQ(counter->updates, 3);
    auto* late = child->AddComponent<Counter>();  // added between frames: in the next pass
    StepFrames(1);
    EXPECT_EQ(late->updates, 1);
    EXPECT_EQ(counter->updates, 4);
}
}  // namespace

namespace {
// The passes walk objects in creation order, whichever parents they have now or had.
TEST_F(ObjectModelTest, PassesAndRootsKeepCreationOrderAcrossParentChanges) {
    GameObject* a = GameObject::Create("a");
    GameObject* x = GameObject::Create("x", a);
    GameObject* b = GameObject::Create("b");
    GameObject* y = GameObject::Create("y");
    // Components are added in creation order too, so this test does not tell object order from
    // component order.
    for (GameObject* o : {a, x, b, y}) o->AddComponent<Lifecycle>(o->name);
    x->SetParent(nullptr);  // a root now, between a and b
    y->SetParent(b);        // a root no longer
    std::vector<std::string> roots;
    for (GameObject* r : World::Get().RootObjects()) roots.push_back(r->name);
    EXPECT_EQ(roots, (std::vector<std::string>{"a", "x", "b"}));
    // Uses up the Start calls, so that the later frames log nothing but Update.
    StepFrames(1);
    log.clear();
    a->SetParent(y);  // the oldest object, now the deepest: still first
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:Update", "x:Update", "b:Update", "y:Update"}));
    // The chain is now b, y, a from the top, while x has been a root since it left a. Only x
    // remains active.
    b->SetActive(false);  // takes y and a with it
    log.clear();
    StepFrames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"x:Update"}));
}
}  // namespace

/*
 * Builds widget trees from JSON templates and checks the result and the error messages. A template
 * is first registered under a name and then instantiated by that name, while mistakes are
 * collected in a list of strings. Probe stands for a screen: a factory registered in the set-up
 * creates it from its JSON entry, and it picks up its widgets through the binder before it wakes.
 * One test follows a complete template through to its widgets, the other runs through small
 * templates with a mistake in each.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITemplate.h"
#include "support/EngineFixture.h"

namespace {

// A screen-like component: binds its widgets by name and notes when it woke.
class Probe : public Component, public ITemplateBindable {
public:
    UILabel* title = nullptr;
    UIButton* ok = nullptr;
    std::string code;
    bool boundBeforeAwake = false;
    // Looks up widgets by name and component type together. A missing name and a widget of another
    // kind give different messages, both of which the error test expects. Both widgets are
    // required, so each template with a Probe needs them to load without errors.
    void BindTemplate(TemplateBinder& b) override {
        title = b.Get<UILabel>("Title");
        ok = b.Get<UIButton>("OkButton");
    }
    // Awake records the order of events: title can be set here only if BindTemplate has already
    // run.
    void Awake() override { boundBeforeAwake = title != nullptr; }
};

// The checks below rely on several values here: the panel depth, the half-transparent background
// colour, the progress value of 0.5 with a Fill 200 wide, and the auto flag of the animation.
// Changing one means changing its check as well.
const char* kGood = R"({
  "name": "UI_Probe",
  "panel": {"depth": 7},
  "components": [{"type": "Probe", "code": "btn_0001"}],
  "children": [
    {"name": "Bg", "sprite": {"name": "panel_popup", "type": "sliced"}, "size": [600, 400], "color": "#ffffff80"},
    {"name": "Title", "pos": [0, 150], "size": [500, 60], "depth": 2,
     "label": {"text": "Hello", "font": "bold", "fontSize": 40, "effect": "outline", "effectColor": [0, 0, 0, 255]}},
    {"name": "OkButton", "pos": [0, -120], "sprite": {"name": "btn_gr_jp", "type": "sliced"}, "size": [240, 90],
     "button": {"disabledSprite": "btn_white"},
     "children": [{"name": "OkLabel", "label": {"text": "OK"}, "size": [200, 60]}]},
    {"name": "Hidden", "active": false, "anchor": {"side": "top", "container": "safeArea", "offset": [0, -40]}},
    {"name": "Bar", "progress": {"foreground": "Fill", "value": 0.5},
     "children": [{"name": "Fill", "sprite": {"name": "gauge_fill_gold"}, "size": [200, 20], "pivot": "left"}]},
    {"name": "Fx", "animation": {"clips": [{"name": "pop", "length": 0.5,
        "tracks": [{"property": "scale", "keys": [[0, 0.5], [0.5, 1]]}]}], "auto": true}}
  ]
})";

class UITemplateTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The type name must be registered before a template that uses it is instantiated,
        // otherwise the result is the "no component type" error.
        UITemplates::RegisterComponent("Probe", [](GameObject& o, const nlohmann::json& cfg,
                                                   std::vector<std::string>& errors) -> Component* {
            // The component is added before its settings are checked and is returned even when
            // code is absent. A bad entry therefore adds an error without stopping the rest of the
            // tree from being built.
            auto* p = o.AddComponent<Probe>();
            if (!cfg.contains("code")) errors.push_back("Probe needs a code");
            else p->code = cfg["code"].get<std::string>();
            return p;
        });
    }
};

TEST_F(UITemplateTest, BuildsTheWidgetTreeAndBindsBeforeTheScreenWakes) {
    ASSERT_TRUE(UITemplates::Register("UI_Probe", kGood));
    std::vector<std::string> errors;
    GameObject* root = UITemplates::InstantiateChecked("UI_Probe", nullptr, errors);
    ASSERT_NE(root, nullptr);
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(errors.empty()) << errors.front();

    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->boundBeforeAwake);
    EXPECT_EQ(probe->code, "btn_0001");
    EXPECT_EQ(root->GetComponent<UIPanel>()->depth, 7);
    EXPECT_EQ(probe->title->text, "Hello");
    EXPECT_EQ(probe->title->font, "bold");
    EXPECT_EQ(probe->title->effect, UILabel::Effect::Outline);
    EXPECT_EQ(probe->title->gameObject().localPosition, Vec3(0, 150, 0));
    auto* bg = root->FindChild("Bg")->GetComponent<UISprite>();
    EXPECT_EQ(bg->type, UISprite::Type::Sliced);
    // The last two hex digits of the colour are its alpha: 80 is 128 of 255, about 0.502.
    EXPECT_NEAR(bg->color.a, 128 / 255.0f, 1e-6);
    EXPECT_FALSE(root->FindChild("Hidden")->activeSelf());
    // The components of an inactive node are still created, so code can find them before the node
    // is shown.
    EXPECT_NE(root->FindChild("Hidden")->GetComponent<UIAnchor>(), nullptr);
    // The bar applies its starting value while the template is built: 200 × 0.5 = 100. The path
    // with a slash reaches a child of a child.
    EXPECT_FLOAT_EQ(root->FindChild("Bar/Fill")->GetComponent<UISprite>()->size.x, 100.0f);
    // No call starts the clip in this test; the auto flag does.
    EXPECT_TRUE(root->FindChild("Fx")->GetComponent<UIAnimation>()->IsPlaying("pop"));

    // The registry builds the same tree for the template's name and its resource path.
    GameObject* again = Resources::Instantiate("Prefabs/UI_Probe");
    ASSERT_NE(again, nullptr);
    // Binding also happens on this route, not just through InstantiateChecked.
    EXPECT_NE(again->GetComponent<Probe>()->ok, nullptr);
}

TEST_F(UITemplateTest, MistakesAreReportedAsErrorsNotCrashes) {
    struct Case {
        const char* what;
        const char* json;
        const char* mentions;  // part of the expected error line
    };
    // Range limits are tighter than the number types. 3e38 fits in a float and 2147483647 in an
    // int, yet both are refused. 1e39 and 3000000000 do not fit their types at all and must give
    // the same kind of message, not a wrapped or infinite value.
    const std::vector<Case> cases = {
        {"missing widget", R"({"name": "T", "components": [{"type": "Probe", "code": "x"}],
           "children": [{"name": "Title", "label": {}}]})", "missing widget 'OkButton'"},
        {"widget of the wrong kind", R"({"name": "T", "components": [{"type": "Probe", "code": "x"}],
           "children": [{"name": "Title", "sprite": {}}, {"name": "OkButton", "button": {}}]})", "'Title' has no UILabel"},
        {"unknown key", R"({"name": "T", "colour": "#fff"})", "unknown key 'colour'"},
        {"unknown key inside a widget", R"({"name": "T", "label": {"txt": "a"}})", "T:T.label: unknown key 'txt'"},
        {"wrong type", R"({"name": "T", "pos": "middle"})", "'pos' must be"},
        {"bad choice", R"({"name": "T", "sprite": {"type": "nine"}})", "'type' must be one of simple, sliced, filled"},
        {"unregistered component", R"({"name": "T", "components": [{"type": "Nope"}]})", "no component type 'Nope'"},
        {"component's own check", R"({"name": "T", "components": [{"type": "Probe"}]})", "Probe needs a code"},
        {"progress bar without its foreground", R"({"name": "T", "progress": {"foreground": "Gone"}})", "no widget 'Gone'"},
        {"nameless node", R"({"name": "T", "children": [{"sprite": {}}]})", "every node needs a \"name\""},
        {"size without a widget", R"({"name": "T", "size": [1, 2]})", "'size' needs a sprite, label or texture"},
        // Numbers beyond what layout arithmetic can take are refused at loading.
        {"huge label size", R"({"name": "T", "label": {"overflow": "clamp"}, "size": [100, 3e38]})",
         "'size' is out of range"},
        {"float beyond float range", R"({"name": "T", "sprite": {}, "alpha": 1e39})", "'alpha' is out of range"},
        {"huge line spacing", R"({"name": "T", "label": {"spacingY": 1e30}})", "'spacingY' is out of range"},
        {"huge font size", R"({"name": "T", "label": {"fontSize": 1000000}})", "'fontSize' is out of range"},
        {"largest font size", R"({"name": "T", "label": {"fontSize": 2147483647}})", "'fontSize' is out of range"},
        {"font size beyond int", R"({"name": "T", "label": {"minFontSize": 3000000000}})", "'minFontSize' is out of range"},
        {"huge grid line", R"({"name": "T", "grid": {"maxPerLine": 2147483647}})", "'maxPerLine' is out of range"},
        {"huge panel clip", R"({"name": "T", "panel": {"clip": [1e38, 1e38]}})", "'clip' is out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> errors;
        // The same name is registered again for each case, so the latest text has to replace the
        // earlier one. Registration succeeds even with these mistakes, because the text is
        // well-formed JSON. Both calls fill one list, so it does not matter which of them reports
        // the mistake.
        ASSERT_TRUE(UITemplates::Register("T", c.json, &errors));
        GameObject* root = UITemplates::InstantiateChecked("T", nullptr, errors);
        // A faulty template still yields an object; callers have to look at the errors to tell
        // that something is wrong.
        EXPECT_NE(root, nullptr);
        bool found = false;
        // The expected text may be part of any line, since one mistake can lead to further
        // messages.
        for (const std::string& e : errors) found = found || e.find(c.mentions) != std::string::npos;
        // The empty list is tested first because the failure message would otherwise read a first
        // element that does not exist.
        EXPECT_TRUE(found) << (errors.empty() ? std::string("no errors") : errors.front());
    }
    std::vector<std::string> errors;
    // Text that cannot be parsed is refused at registration, unlike the cases above, and leaves
    // exactly one error.
    EXPECT_FALSE(UITemplates::Register("Broken", "{ not json", &errors));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace

#pragma once
// Base of every screen: an event handler that takes its widgets from its template and whose
// drawing panel gets the depth of the PrefabName member named like the screen's class.
#include <cstdint>
#include <functional>
#include <string>

#include "core/GameEventHandler.h"
#include "engine/ui/UITemplate.h"
#include "progress/PrefabName.h"

class UIButton;
class UILabel;
class UIPanel;

class UIMaster : public GameEventHandler, public ITemplateBindable {
public:
    UIPanel* mPanel = nullptr;  // the screen's drawing panel, if it has one

    void Awake() override;
    // Screens that listen to the bus supply their own; reaching this one is a mistake.
    void HandleGameEvent(GameEvent& ge) override;
    void BindTemplate(TemplateBinder& binder) override;
    // The dynamic class name ("UI_Main").
    std::string ClassName() const;
    // The depth a screen of that class gets: its PrefabName value, else 0.
    static int DepthForClass(const std::string& className);

protected:
    // Helpers every screen uses: a caption in the player's language, a sound, a close request,
    // a label (and its shadow labels) set to a caption, and a button's click.
    static std::string Caption(const std::string& key);
    static void PlaySound(const std::string& id);
    static void RequestClose(PrefabName name);
    // A toast with the caption of `key`.
    static void Toast(const std::string& key);
    static void SetCaption(UILabel* label, const std::string& key);
    // A label (and its shadow labels) set to a number with thousands separators.
    static void SetNumber(UILabel* label, int64_t value);
    // Shows or hides a widget's object; nothing for a widget the template lacks.
    static void ShowObject(GameObject* object, bool on);
    static void OnClick(UIButton* button, std::function<void()> action);
    // The coin balance as every screen shows it ("n0").
    static void SetCoinText(UILabel* label, int coins);
    // On the old 427 × 569 pixel screens the big background is stretched to (2, 1.5, 2).
    static void FitMainBgToSmallScreen(GameObject* mainBg);
};

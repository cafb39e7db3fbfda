#pragma once
// The credits: after a short pause the tall widget of names scrolls up through a clipping panel,
// from the top every time the screen opens.
#include "engine/Math.h"
#include "engine/Routine.h"
#include "progress/UIMaster.h"

class UIPanel;
class UIWidget;

class UI_Credit : public UIMaster {
public:
    static constexpr double kStartDelay = 1.5;     // game seconds before the names move
    static constexpr float kScrollSeconds = 20.0f;  // game seconds of the whole scroll

    UILabel* titleLabel = nullptr;
    UIWidget* nameWidget = nullptr;     // the tall widget holding the names
    UIPanel* scrollViewPanel = nullptr;  // the clipping panel that moves
    Vec3 originPos{};                    // the name widget's local position as built
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Where the panel ends: the name widget's height up, less twice its origin.
    Vec3 ScrollTarget() const;
    // Puts the panel at `t` (0 … 1) of the way to `target`, its clip region held in place.
    void PlaceScroll(Vec3 target, float t);

private:
    Routine AutoScroll();
};

#pragma once
// The run's touch panel: three press areas side by side (left, centre, right third of the screen)
// and the desktop keys (Left / Down / Right, or A / S / D), all handed to the TouchController.
// It lives on the screen manager's touch panel, so it takes input only while that is shown.
#include "engine/Component.h"

class GameObject;
class TouchController;

class TouchPanel : public Component {
public:
    static constexpr float kFeedbackSeconds = 0.25f;

    TouchController* controller = nullptr;

    // Builds the three areas and their press feedback under `panel`.
    static TouchPanel* Build(GameObject& panel, TouchController& controller);
    void Update() override;
};

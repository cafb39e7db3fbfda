#pragma once
// The intro story: pages whose pictures fade in one after another; a press (or the back key)
// shows the current page at once and moves on, and a press on the last page ends the story.
#include <vector>

#include "core/ResolutionType.h"
#include "engine/Routine.h"
#include "progress/UIMaster.h"

class GameObject;
class UIWidget;

class UI_Intro : public UIMaster {
public:
    static constexpr float kFadeSeconds = 2.0f;   // alpha rises by frame time / this
    static constexpr float kFadeDone = 0.95f;      // alpha at which a fade counts as finished

    GameObject* contentTransform = nullptr;
    std::vector<GameObject*> objList;        // the pages
    std::vector<UIWidget*> spriteList;       // their pictures
    int firstIndex = 0;
    bool isPressed = false;
    bool fadeincheck = true;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;
    void OnPressButton();

    // Content scale of a screen class.
    static float ContentScale(ResolutionType type);

private:
    Routine Pages();
    static bool StorySeen();
};

/*
 * Turns each answered step into the Touched event that the press stands for. Clicks and jump keys
 * meet in the two OnClick methods, which tell the observer, hide their step and then send the
 * events. The centre press does not bring up step 2 itself; the OnGroundedCharacter event does, so
 * the second prompt waits for the landing.
 */
#include "gameplay/InGameUI_Tutorial.h"

#include "core/KpUtil.h"
#include "core/TouchPosition.h"
#include "engine/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "gameplay/CommonInfo.h"

void InGameUI_Tutorial::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    step1Obj = binder.Object("Step1");
    step2Obj = binder.Object("Step2");
    label1 = binder.Get<UILabel>("Label1");
    label2 = binder.Get<UILabel>("Label2");
    centerButton = binder.Get<UIButton>("CenterButton");
    rightButton = binder.Get<UIButton>("RightButton");
}

void InGameUI_Tutorial::Awake() {
    UIMaster::Awake();
    SetCaption(label1, "tutorial_0001");
    SetCaption(label2, "tutorial_0001");
    OnClick(centerButton, [this] { OnClick_Center(); });
    OnClick(rightButton, [this] { OnClick_Right(); });
}

void InGameUI_Tutorial::OnEnable() {
    // Every showing starts at step 1: a run that ended halfway through (the camera does not wait)
    // would otherwise come back with neither step on screen and no way to go on.
    if (step1Obj) step1Obj->SetActive(true);
    if (step2Obj) step2Obj->SetActive(false);
    RegisterGameEvent(GameEventType::OnGroundedCharacter);
}

// A key counts while its own step object is active, and the else-if lets one frame answer one step
// at most, even with both keys down.
void InGameUI_Tutorial::Update() {
    // Desktop players answer each step with the matching jump key.
    if (step1Obj && step1Obj->activeSelf() && (Input::GetKeyDown(KeyCode::Down) || Input::GetKeyDown(KeyCode::S)))
        OnClick_Center();
    else if (step2Obj && step2Obj->activeSelf() &&
             (Input::GetKeyDown(KeyCode::Right) || Input::GetKeyDown(KeyCode::D)))
        OnClick_Right();
}

// Pairs with the registration in OnEnable, so a landing while the guide is hidden does not switch
// step 2 on.
void InGameUI_Tutorial::OnDisable() { UnregisterGameEvent(nullptr); }

void InGameUI_Tutorial::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type == GameEventType::OnGroundedCharacter && step2Obj) step2Obj->SetActive(true);
}

void InGameUI_Tutorial::OnClick_Center() {
    if (stepObserver) stepObserver(1);
    if (step1Obj) step1Obj->SetActive(false);
    KpUtil::SendGameEvent_NEW(GameEventType::Touched, TouchPosition::Center, int32_t{0});
}

// Complete_Tutorial goes out before the press itself, so its listeners hear of the completion
// ahead of the Touched event.
void InGameUI_Tutorial::OnClick_Right() {
    if (stepObserver) stepObserver(2);
    if (step2Obj) step2Obj->SetActive(false);
    KpUtil::SendGameEvent(GameEventType::Complete_Tutorial, nullptr);
    KpUtil::SendGameEvent_NEW(GameEventType::Touched, TouchPosition::Right, CommonInfo::RIGHT_POSITION);
}

/*
 * Creates the press areas and reads the keys, sending both through the same three controller
 * methods, so gating and replay apply equally to either. The feedback rings are handed to the
 * controller, which switches them on for an accepted press; each ring then fades and switches
 * itself off.
 */
#include "gameplay/TouchPanel.h"

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UISprite.h"
#include "gameplay/TouchController.h"

namespace {
// A ring that flashes where the press landed and fades.
class PressFeedback : public Component {
public:
    UISprite* sprite = nullptr;
    void OnEnable() override { StartRoutine(Fade()); }

private:
    Routine Fade() {
        // Over 0.25 s alpha falls from 0.6 to 0 while the scale grows from 0.8 to 1.2; halfway
        // they are 0.3 and 1.0. Unscaled time keeps the fade independent of the game's time scale.
        for (float t = 0.0f; t < TouchPanel::kFeedbackSeconds; t += Time::unscaledDeltaTime()) {
            if (sprite) {
                sprite->SetAlpha(0.6f * (1.0f - t / TouchPanel::kFeedbackSeconds));
                const float s = 0.8f + 0.4f * t / TouchPanel::kFeedbackSeconds;
                sprite->gameObject().localScale = {s, s, 1.0f};
            }
            co_await NextFrame{};
        }
        // Leaves the ring inactive, ready for the next activation to start a new fade.
        gameObject().SetActive(false);
    }
};

GameObject* Area(GameObject& panel, const char* name, int column, void (TouchController::*press)(),
                 TouchController& controller) {
    GameObject* area = GameObject::Create(name, &panel);
    const Vec2 canvas = UIScreen::CanvasSize();
    const float w = canvas.x / 3.0f;
    // Columns 0, 1 and 2 give -w, 0 and w: on a canvas 900 wide the centres are at -300, 0 and
    // 300.
    area->localPosition = {(static_cast<float>(column) - 1.0f) * w, 0.0f, 0.0f};
    auto* hit = area->AddComponent<UICollider>();
    hit->size = {w, canvas.y * 4.0f};  // taller than any screen
    // The callback keeps a reference to the controller, so the controller must outlive the area.
    // Releases are ignored.
    UIEventListener::Get(*area)->onPress = [&controller, press](bool down) {
        if (down) (controller.*press)();
    };
    GameObject* ring = GameObject::Create(std::string(name) + "Feedback", area);
    ring->localPosition = {0.0f, -canvas.y * 0.5f + 180.0f, 0.0f};
    auto* sprite = ring->AddComponent<UISprite>();
    sprite->atlasName = "Common";
    sprite->spriteName = "tutorial_tap_ring";
    sprite->size = {140.0f, 140.0f};
    ring->AddComponent<PressFeedback>()->sprite = sprite;
    ring->SetActive(false);
    return ring;
}
}  // namespace

TouchPanel* TouchPanel::Build(GameObject& panel, TouchController& controller) {
    // An existing panel is kept with its own depth; a second one is not added.
    if (!panel.GetComponent<UIPanel>()) panel.AddComponent<UIPanel>()->depth = 1;  // below every screen
    controller.animLObj = Area(panel, "TouchLeft", 0, &TouchController::Touch_Left, controller);
    controller.animCObj = Area(panel, "TouchCenter", 1, &TouchController::Touch_Center, controller);
    controller.animRObj = Area(panel, "TouchRight", 2, &TouchController::Touch_Right, controller);
    auto* keys = panel.AddComponent<TouchPanel>();
    keys->controller = &controller;
    return keys;
}

void TouchPanel::Update() {
    if (!controller) return;
    // Either key of a pair counts as one press per frame. The three pairs are checked separately,
    // so keys of different columns can each send a press in the same frame.
    if (Input::GetKeyDown(KeyCode::Left) || Input::GetKeyDown(KeyCode::A)) controller->Touch_Left();
    if (Input::GetKeyDown(KeyCode::Down) || Input::GetKeyDown(KeyCode::S)) controller->Touch_Center();
    if (Input::GetKeyDown(KeyCode::Right) || Input::GetKeyDown(KeyCode::D)) controller->Touch_Right();
}

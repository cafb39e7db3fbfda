#pragma once
// Turns this frame's presses into UI events: the top-most hit volume under a press receives the
// press, a release on it without a drag is a click, and pointer movement past a small threshold
// becomes a drag for the nearest drag handler at or above the pressed object. One instance in a
// scene is enough; while one is active, extra ones do nothing.
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"

class GameObject;
class UICollider;

class UIEventSystem : public Component {
public:
    static constexpr float kDragThreshold = 10.0f;  // canvas units of movement before a press drags

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    // The top-most hit volume at a canvas point, or null.
    static UICollider* Raycast(Vec2 canvasPoint);
    // The object pressed now (until release), and the object hit by the last press of this frame.
    static GameObject* pressedObject();
    static GameObject* lastHit();
    // Runs right after the pointer's presses are handled each frame: a replay delivers there
    // what a player's press on a screen decided.
    static inline std::function<void()> afterDispatch;

private:
    void HandlePress(Vec2 canvasPoint);
    void HandleRelease(Vec2 canvasPoint);
    void HandleMove();
    void Reset();

    static inline ComponentRef<UIEventSystem> current_;  // the instance that handles input
};

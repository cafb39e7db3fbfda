#pragma once
// A strip of items that the player drags along one axis. `content` (the first child by default)
// holds the items and is what moves. When a drag ends, the item nearest the view's centre is
// sprung into the centre; CenterOn does the same from code. Springs run on real time, so they work
// while the game is paused.
#include <functional>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UIEvents.h"

class GameObject;

class UIScrollView : public Component, public IUIDragHandler {
public:
    enum class Movement { Horizontal, Vertical };

    Movement movement = Movement::Horizontal;
    GameObject* content = nullptr;
    bool centerOnChild = true;
    float springStrength = 12.0f;                  // per second; higher settles faster
    std::function<void(GameObject*)> onCenter;     // the item chosen to be centred
    std::function<void()> onCenterFinished;        // the spring came to rest
    std::function<void()> onDragStarted;
    std::function<void()> onDragFinished;

    void Awake() override;
    void Update() override;

    // Springs `item` (a child of the content) into the centre of the view.
    void CenterOn(GameObject* item, bool instant = false);
    // Centres the item nearest the view's centre.
    void Recenter();
    GameObject* centeredObject() const { return centered_; }
    bool isDragging() const { return dragging_; }
    bool isSpringing() const { return springing_; }

    void OnUIDragStart() override;
    void OnUIDrag(Vec2 delta) override;
    void OnUIDragEnd() override;

private:
    float Axis(Vec3 v) const { return movement == Movement::Horizontal ? v.x : v.y; }
    GameObject* NearestItem() const;

    GameObject* centered_ = nullptr;
    bool dragging_ = false;
    bool springing_ = false;
    Vec3 springTarget_{};   // content local position
};

#pragma once
// A clickable object: runs `onClick` when clicked while enabled. It shows its state on a target
// widget (its own by default): the pressed and disabled sprites and colours, and a small
// squash while pressed. The hit volume (a UICollider on the object) can be switched on and off.
#include <functional>
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/ui/UIEvents.h"

class UICollider;
class UIWidget;

class UIButton : public Component, public IUIPointerHandler {
public:
    std::vector<std::function<void()>> onClick;
    UIWidget* tweenTarget = nullptr;         // null: the widget on this object
    std::string pressedSprite;               // empty: the sprite stays as it is
    std::string disabledSprite;
    Color defaultColor = Color::White();
    Color pressedColor = Color::FromRGBA8(0xe0, 0xe0, 0xe0);
    Color disabledColor = Color::FromRGBA8(0x90, 0x90, 0x90);
    float pressedScale = 0.94f;              // of the object's scale while held

    // The button currently running its onClick, for handlers shared by several buttons.
    static UIButton* current() { return current_; }

    void Awake() override;
    void OnDisable() override;
    void AddOnClick(std::function<void()> fn) { onClick.push_back(std::move(fn)); }

    bool isEnabled() const { return isEnabled_; }
    // Disabled buttons ignore clicks and show the disabled look.
    void SetEnabled(bool enabled);
    // Switches the hit volume: without it the button cannot be pressed at all.
    void SetHitVolume(bool on);
    bool hitVolume() const;
    // Runs onClick as a click would.
    void Click();

    void OnUIPress(bool pressed) override;
    void OnUIClick() override { Click(); }

private:
    UIWidget* target() const;
    void ApplyLook();

    bool isEnabled_ = true;
    bool pressed_ = false;
    bool swapped_ = false;
    std::string restSprite_;
    Vec3 restScale_ = Vec3::One();
    static inline UIButton* current_ = nullptr;
};

// Callbacks for any object with a hit volume, for presses that need no button look.
class UIEventListener : public Component, public IUIPointerHandler, public IUIDragHandler {
public:
    std::function<void()> onClick;
    std::function<void(bool)> onPress;
    std::function<void(Vec2)> onDrag;

    // The listener on `object`, added when missing.
    static UIEventListener* Get(GameObject& object);

    void OnUIPress(bool pressed) override {
        if (onPress) onPress(pressed);
    }
    void OnUIClick() override {
        if (onClick) onClick();
    }
    void OnUIDrag(Vec2 delta) override {
        if (onDrag) onDrag(delta);
    }
};

#pragma once
// What UI components can receive from the event system. A component opts in by also deriving
// from one of these; presses and clicks go to the object that was hit, drags to the nearest
// object at or above it that takes drags.
#include "engine/Math.h"

class IUIPointerHandler {
public:
    virtual ~IUIPointerHandler() = default;
    virtual void OnUIPress(bool /*pressed*/) {}
    // A press and release on the same object without a drag in between.
    virtual void OnUIClick() {}
};

class IUIDragHandler {
public:
    virtual ~IUIDragHandler() = default;
    virtual void OnUIDragStart() {}
    // `delta` in UI units (y up) since the last call.
    virtual void OnUIDrag(Vec2 /*delta*/) {}
    virtual void OnUIDragEnd() {}
};

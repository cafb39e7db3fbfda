#pragma once
// Base of every component that handles bus events: registers types and switches on them.
#include <vector>

#include "core/GameEvent.h"
#include "engine/Component.h"

class GameEventHandler : public Component {
public:
    // Types this component registered, in order; a type may appear more than once.
    std::vector<GameEventType> handling_event_type_list;

    GameEventHandler() = default;
    // Leaves the registry too: a destroyed handler must never be called again.
    ~GameEventHandler() override;

    virtual void HandleGameEvent(GameEvent& ge) = 0;

    // Registers `handler` (this component when null) for the type and remembers the type.
    void RegisterGameEvent(GameEventType type, GameEventHandler* handler = nullptr);
    // Forgets the first occurrence of the type and unregisters `handler` (or this) for it.
    void UnregisterGameEvent(GameEventType type, GameEventHandler* handler);
    // Unregisters `handler` (or this) for every remembered type; the list is kept.
    void UnregisterGameEvent(GameEventHandler* handler = nullptr);
};

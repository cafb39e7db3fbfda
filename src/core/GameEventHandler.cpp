/*
 * Passes a component's registrations on to the shared bus and remembers their types, so that they
 * can be undone together. The list belongs to this component even when another handler is the one
 * registered.
 */
#include "core/GameEventHandler.h"

#include <algorithm>

#include "core/GameEventSubject.h"

GameEventHandler::~GameEventHandler() {
    handling_event_type_list.clear();
    // Also covers registrations made through another component, which this list does not hold.
    GameEventSubject::ForgetHandler(this);
}

void GameEventHandler::RegisterGameEvent(GameEventType type, GameEventHandler* handler) {
    handling_event_type_list.push_back(type);
    GameEventSubject::RegisterHandler(type, handler ? handler : this);
}

void GameEventHandler::UnregisterGameEvent(GameEventType type, GameEventHandler* handler) {
    auto it = std::find(handling_event_type_list.begin(), handling_event_type_list.end(), type);
    if (it != handling_event_type_list.end()) handling_event_type_list.erase(it);
    GameEventSubject::UnregisterHandler(type, handler ? handler : this);
}

void GameEventHandler::UnregisterGameEvent(GameEventHandler* handler) {
    GameEventHandler* target = handler ? handler : this;
    for (GameEventType type : handling_event_type_list) GameEventSubject::UnregisterHandler(type, target);
}

#pragma once
// Shared helpers of the game. This part: sending events on the bus.
#include <functional>
#include <utility>

#include "core/GameEvent.h"
#include "core/GameEventSubject.h"

class KpUtil {
public:
    // With payload: the values are written in the order given, each by its own type.
    template <typename... Values>
    static bool SendGameEvent_NEW(GameEventType type, const Values&... values) {
        GameEvent ge(type, true);
        (ge.Write(values), ...);
        return GameEventSubject::Subject(ge, false);
    }

    // Without payload when no values are given; `callback` becomes the event's Callback.
    template <typename... Values>
    static bool SendGameEvent(GameEventType type, std::function<void()> callback, const Values&... values) {
        GameEvent ge(type, sizeof...(Values) > 0);
        ge.Callback = std::move(callback);
        (ge.Write(values), ...);
        return GameEventSubject::Subject(ge, false);
    }

    // The record goes first, then the values.
    template <typename Record, typename... Values>
    static bool SendGameEvent_Class(GameEventType type, const Record& record, const Values&... values) {
        GameEvent ge(type, true);
        ge.WriteClass(record);
        (ge.Write(values), ...);
        return GameEventSubject::Subject(ge, false);
    }

    static bool SendGameEvent_Load(GameEventType type) {
        GameEvent ge(type, false);
        return GameEventSubject::Subject(ge, true);
    }
};

#pragma once
// The bus: who handles each event type, and synchronous, re-entrant dispatch on the main thread.
// Events raised on other threads wait in a queue until the next frame's pump.
#include <array>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "core/GameEvent.h"

class GameEventHandler;

class GameEventSubject {
public:
    static void RegisterHandler(GameEventType type, GameEventHandler* handler);
    static void UnregisterHandler(GameEventType type, GameEventHandler* handler);
    // Removes the handler everywhere, including from dispatches in progress.
    static void ForgetHandler(GameEventHandler* handler);

    // Delivers the event to every handler of its type; false when nobody handles it, the
    // registry is torn down, or the call came from another thread (then the event is queued).
    static bool Subject(GameEvent& event, bool loadFlag = false);
    // Delivers the queued events, oldest first; called once per frame by the pump.
    static void CheckMainThreadQueueing();
    static void Callback_GameEventSubject() { ++nCountLoad; }

    // After teardown every registration is ignored and every send returns false.
    static void Teardown();
    // Back to a fresh registry (tests).
    static void ResetForTests();

    static size_t HandlerCount(GameEventType type);
    static size_t QueuedCount();

    static inline int nCountLoad = 0;
    static inline int nMaxLoad = 0;

private:
    struct Registry {
        std::array<std::vector<GameEventHandler*>, kGameEventTypeLimit> handlers;
        std::array<bool, kGameEventTypeLimit> known{};  // a list exists for the type
        std::vector<GameEvent> reserved_remove_async_game_event_list;
        bool tornDown = false;
        // Snapshots of the dispatches in progress, innermost last; reused between sends.
        std::vector<std::vector<GameEventHandler*>> snapshots;
        size_t depth = 0;
    };
    static Registry& registry();

    struct Queued {
        std::unique_ptr<GameEvent> event;
        bool loadFlag = false;
    };
    static inline std::mutex queueMutex_;
    static inline std::deque<Queued> MainThreadQueue;
};

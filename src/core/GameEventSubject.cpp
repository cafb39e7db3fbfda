/*
 * Delivers events to the handlers registered for their type, in registration order and before the
 * send returns. Each dispatch walks its own snapshot, so handlers may register, unregister, be
 * destroyed or send further events meanwhile. Sends from other threads go into a queue that
 * CheckMainThreadQueueing later feeds back through Subject. The mutex covers only that queue, so
 * registration has to stay on the main thread.
 */
#include "core/GameEventSubject.h"

#include <algorithm>

#include "core/GameEventHandler.h"
#include "core/MainThread.h"

namespace {
bool InRange(GameEventType type) {
    const auto v = static_cast<int32_t>(type);
    return v >= 0 && v < kGameEventTypeLimit;
}
}  // namespace

GameEventSubject::Registry& GameEventSubject::registry() {
    static Registry r;
    return r;
}

void GameEventSubject::RegisterHandler(GameEventType type, GameEventHandler* handler) {
    Registry& r = registry();
    if (r.tornDown || !handler || !InRange(type)) return;
    const auto i = static_cast<size_t>(type);
    r.known[i] = true;
    auto& list = r.handlers[i];
    // A handler registered twice for a type still receives each event once, and one unregistration
    // removes it.
    if (std::find(list.begin(), list.end(), handler) == list.end()) list.push_back(handler);
}

void GameEventSubject::UnregisterHandler(GameEventType type, GameEventHandler* handler) {
    Registry& r = registry();
    if (r.tornDown || !InRange(type)) return;
    // Snapshots are left alone, so a handler unregistered during a dispatch can still receive the
    // current event.
    std::erase(r.handlers[static_cast<size_t>(type)], handler);
}

void GameEventSubject::ForgetHandler(GameEventHandler* handler) {
    Registry& r = registry();
    for (auto& list : r.handlers) std::erase(list, handler);
    // Entries are nulled, not erased, so that the indexes of the running dispatch loops stay
    // valid.
    for (size_t d = 0; d < r.depth; ++d)
        std::replace(r.snapshots[d].begin(), r.snapshots[d].end(), handler, static_cast<GameEventHandler*>(nullptr));
}

bool GameEventSubject::Subject(GameEvent& event, bool loadFlag) {
    Registry& r = registry();
    if (r.tornDown) return false;
    if (!MainThread::IsMainThread()) {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // The caller's event is moved from here, and the false returned does not mean that it is
        // lost.
        MainThreadQueue.push_back({event.MoveToHeap(), loadFlag});
        return false;
    }
    if (!InRange(event.event_type)) return false;
    const auto type = static_cast<size_t>(event.event_type);
    if (!r.known[type] || r.handlers[type].empty()) return false;

    // Snapshot: who receives this event is fixed now, whatever handlers do meanwhile.
    if (r.snapshots.size() <= r.depth) r.snapshots.emplace_back();
    // A send from inside a handler takes the next level and leaves the outer snapshot untouched.
    const size_t level = r.depth++;
    r.snapshots[level].assign(r.handlers[type].begin(), r.handlers[type].end());
    if (loadFlag) {
        // One pair of counters serves all load sends, so a nested one starts the count again.
        nCountLoad = 0;
        nMaxLoad = static_cast<int>(r.snapshots[level].size());
    }
    for (size_t i = 0; i < r.snapshots[level].size(); ++i) {
        GameEventHandler* handler = r.snapshots[level][i];  // re-read: the vector may have moved
        if (!handler) continue;                              // destroyed during this dispatch
        if (event.use_memory_stream) event.Reset();
        if (loadFlag) event.Callback_GameEventSubject = &GameEventSubject::Callback_GameEventSubject;
        handler->HandleGameEvent(event);
    }
    event.HandleUsedEvent();
    // Drops the payload once delivered; an event that found no handler has returned earlier and
    // keeps its own.
    event.Close();
    r.snapshots[level].clear();
    --r.depth;
    return true;
}

void GameEventSubject::CheckMainThreadQueueing() {
    for (;;) {
        Queued next;
        {
            // The lock ends before delivery, because a handler that asks for QueuedCount would
            // otherwise block on the same mutex.
            std::lock_guard<std::mutex> lock(queueMutex_);
            if (MainThreadQueue.empty()) return;
            next = std::move(MainThreadQueue.front());
            MainThreadQueue.pop_front();
        }
        // Must run on the main thread; elsewhere Subject would queue the event again and the loop
        // would not end.
        Subject(*next.event, next.loadFlag);
    }
}

void GameEventSubject::Teardown() {
    Registry& r = registry();
    for (auto& list : r.handlers) list.clear();
    r.known.fill(false);
    r.reserved_remove_async_game_event_list.clear();
    // A dispatch already under way still finishes from its snapshot.
    r.tornDown = true;
}

void GameEventSubject::ResetForTests() {
    Registry& r = registry();
    for (auto& list : r.handlers) list.clear();
    r.known.fill(false);
    r.tornDown = false;
    nCountLoad = nMaxLoad = 0;
    std::lock_guard<std::mutex> lock(queueMutex_);
    MainThreadQueue.clear();
}

size_t GameEventSubject::HandlerCount(GameEventType type) {
    return InRange(type) ? registry().handlers[static_cast<size_t>(type)].size() : 0;
}

size_t GameEventSubject::QueuedCount() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return MainThreadQueue.size();
}

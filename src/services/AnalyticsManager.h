#pragma once
// The analytics manager's readiness part: whether the online services answered their dependency
// check (the server's health). The ranking and the remote configuration wait for it; the
// analytics events themselves come later.
#include <functional>
#include <string>

#include "core/MonoSingleton.h"

class AnalyticsManager : public EventSingleton<AnalyticsManager> {
public:
    // The online services reported all their dependencies available; never goes back.
    static inline bool isInitServices = false;

    void Awake() override;
    void HandleGameEvent(GameEvent&) override {}

    // Asks the server for its health once (a check already on its way is not repeated).
    static void CheckDependencies();
    static void ResetForTests();

private:
    static inline bool checking_ = false;
};

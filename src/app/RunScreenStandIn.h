#pragma once
// Until the tutorial overlay, the revive offer, the death scene and the results screen are in the
// game, a run goes on without them: a due tutorial leaves the press areas open (a press on the
// right completes it), an offer that cannot be shown is declined, and a finished run saves the
// record and returns to the lobby after a short pause. Each part steps aside once its screen's
// template exists.
#include "core/GameEventHandler.h"
#include "engine/Routine.h"

class RunScreenStandIn : public GameEventHandler {
public:
    static constexpr double kLobbyDelay = 1.5;  // seconds of game time between the fall and the lobby

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

private:
    Routine BackToLobby();
};

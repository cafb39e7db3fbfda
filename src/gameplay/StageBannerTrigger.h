#pragma once
// One of the stage banner's two triggers: when the foothold dead zone (riding the bottom of the
// rising view) reaches it, it sends its event once: the lower one ChangeBackGround, the upper one
// CloseNextRound.
#include "core/GameEventType.h"
#include "engine/Component.h"

class StageBannerTrigger : public Component {
public:
    GameEventType eventType = GameEventType::ChangeBackGround;

    void OnTriggerEnter(TriggerVolume& other) override;
};

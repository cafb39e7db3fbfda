#pragma once
// A taken fever point flying to the fever gauge of the in-run screen; it raises nothing.
#include "gameplay/InGameEffect_HomingCoin.h"

class InGameEffect_Homing_FeverCoin : public InGameEffect_Homing {
protected:
    Vec3 Target() const override;
    void OnFlightEnd() override;
};

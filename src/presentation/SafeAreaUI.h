#pragma once
// Makes its object span the device's safe area: on start, its anchor rectangle becomes the safe
// area as fractions of the screen, so everything placed inside it avoids notches and bars.
#include "engine/Component.h"

class SafeAreaUI : public Component {
public:
    void Start() override;
    // The same, now.
    void Apply();
};

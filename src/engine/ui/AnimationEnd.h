#pragma once
// Runs an action when an animation on its object ends (or when a clip's event calls it), so a
// screen can wait for a chest or a results animation to finish.
#include <functional>

#include "engine/Component.h"

class AnimationEnd : public Component {
public:
    std::function<void()> OnCompleteAnimation;

    void Callback_AnimationEnd() {
        if (OnCompleteAnimation) OnCompleteAnimation();
    }
};

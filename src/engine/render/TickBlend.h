#pragma once
// Drawn positions between the last two ticks, for a display faster than the ticks: a frame that
// falls a fraction of a tick after the latest one draws every object that far along its move
// from the tick before to the latest, so motion looks even at 90 or 144 Hz. It lags the
// simulation by up to one tick. Only the drawing sees it: each position is set for the frame
// and put back exactly afterwards, so no tick (and no replay) ever reads a blended one.
#include <cstdint>
#include <vector>

#include "engine/Math.h"

class GameObject;

class TickBlend {
public:
    // A move longer than this in one tick (UI units) is a cut (a recycled object, a camera
    // jump), drawn where it ends rather than swept across the screen.
    static constexpr float kMaxMove = 240.0f;

    // After a tick's late update: the local position of every active object as the tick left it.
    void Capture(int64_t tick);
    // Sets the drawn positions `fraction` (0..1) of the way from the tick before the latest
    // captured one to it, for one frame.
    void Apply(float fraction);
    // Puts back what Apply changed.
    void Restore();

private:
    struct Saved {
        GameObject* object;
        Vec3 localPosition;
    };
    int64_t latest_ = -1;
    std::vector<Saved> saved_;
};

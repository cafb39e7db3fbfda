#pragma once
// The results screen's share: a screenshot of the frame as drawn, written as the shared image,
// then, one frame later, the callback (SendScrenShot: the share sheet with the run's score).
#include <functional>

#include "core/MonoSingleton.h"
#include "engine/Routine.h"

class CaptureScreenShotStatic : public MonoSingleton<CaptureScreenShotStatic> {
public:
    static constexpr const char* kShareCaption = "share_0001";

    // Reads the pixels of the current frame once it is drawn, at the output's pixel size. With
    // nothing drawn (a headless run) or the file not written, the callback is not called.
    static void Capture(std::function<void()> callback);
    static void SendScrenShot();

private:
    Routine CaptureRoutine(std::function<void()> callback);
};

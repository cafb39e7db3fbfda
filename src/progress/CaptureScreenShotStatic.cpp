/*
 * Captures a drawn frame, has SharedImage write it and runs the callback one frame later. The work
 * is a routine on the singleton, so Capture returns before the picture exists; sending is the
 * separate SendScrenShot call.
 */
#include "progress/CaptureScreenShotStatic.h"

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/RenderBackend.h"
#include "progress/SharedImage.h"

void CaptureScreenShotStatic::Capture(std::function<void()> callback) {
    Instance()->StartRoutine(Instance()->CaptureRoutine(std::move(callback)));
}

void CaptureScreenShotStatic::SendScrenShot() { SharedImage::Send(kShareCaption); }

Routine CaptureScreenShotStatic::CaptureRoutine(std::function<void()> callback) {
    // Asked before this frame is drawn, read right after it is.
    Engine::Get().renderer().RequestFrameCapture();
    co_await EndOfFrame{};
    const PixelImage* shot = Engine::Get().renderer().FrameCapture();
    if (!shot) {
        LOG_WARN("share: no frame was drawn to capture; nothing shared");
        co_return;
    }
    // The callback runs only after a successful write; on failure the caller hears nothing.
    if (!SharedImage::Write(*shot)) co_return;
    co_await NextFrame{};
    if (callback) callback();
}

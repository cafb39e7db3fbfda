/*
 * Runs the settings share as a routine: it picks a picture by system language, stores it through
 * SharedImage, and calls back a frame later so the caller can open the share sheet.
 */
#include "progress/ShareScreenShotStatic.h"

#include "engine/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/SystemLanguage.h"
#include "engine/render/PixelImage.h"
#include "progress/SharedImage.h"

void ShareScreenShotStatic::Capture(std::function<void()> callback) {
    Instance()->StartRoutine(Instance()->CaptureRoutine(std::move(callback)));
}

void ShareScreenShotStatic::SendScrenShot() { SharedImage::Send(kShareCaption); }

std::string ShareScreenShotStatic::ImageNameFor(SystemLanguage language) {
    return language == SystemLanguage::Korean ? "share_image_kr" : "share_image_en";
}

// The callback is taken by value so that it lives in the coroutine's frame across the waits below.
Routine ShareScreenShotStatic::CaptureRoutine(std::function<void()> callback) {
    co_await EndOfFrame{};
    const std::string name = ImageNameFor(Platform::systemLanguage());
    const std::optional<PixelImage> image = PixelImage::ReadPng(Paths::Content("textures/" + name + ".png"));
    if (!image) {
        LOG_ERROR("share: the promotional picture '{}' is missing; nothing shared", name);
        co_return;
    }
    // Ending here keeps the callback from sharing a picture left by an earlier share.
    if (!SharedImage::Write(*image)) co_return;
    co_await NextFrame{};
    if (callback) callback();
}

#pragma once
// The settings screen's share: the promotional picture of the player's system language
// ("share_image_kr" on a Korean system, "share_image_en" on any other) written as the shared
// image, then, one frame later, the callback (SendScrenShot: the share sheet).
#include <functional>
#include <string>

#include "core/MonoSingleton.h"
#include "engine/Routine.h"

enum class SystemLanguage;

class ShareScreenShotStatic : public MonoSingleton<ShareScreenShotStatic> {
public:
    static constexpr const char* kShareCaption = "share_0002";

    // With the picture missing or the file not written, the callback is not called.
    static void Capture(std::function<void()> callback);
    static void SendScrenShot();
    // The promotional picture's resource name for a system language.
    static std::string ImageNameFor(SystemLanguage language);

private:
    Routine CaptureRoutine(std::function<void()> callback);
};

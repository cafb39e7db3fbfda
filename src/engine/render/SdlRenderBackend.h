#pragma once
// The SDL-specific side of the renderer that the platform loop needs (window to canvas mapping).
#include <string>

#include "engine/render/RenderBackend.h"

class SdlRenderBackendBase : public RenderBackend {
public:
    virtual bool ok() const = 0;
    // Window pixels (as SDL reports pointer events) to canvas units.
    virtual Vec2 WindowToCanvas(float wx, float wy) const = 0;
    virtual Vec2 WindowSize() const = 0;
    virtual void OnResized() = 0;
    // Uses the `src` part (pixels) of a PNG as the window's icon; false when there is no window.
    virtual bool SetWindowIcon(const std::string& pngPath, const Rect& src) = 0;
};

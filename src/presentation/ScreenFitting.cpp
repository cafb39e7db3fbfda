/*
 * Sorts a screen into one of six aspect classes and sizes the canvas to match. Classify turns
 * width / height into a class, Info gives that class's row of layout numbers, and FitCanvas
 * applies the design height to the renderer. CheckResolution does the same and also stores the
 * class in the GameManager, where the fitting components read it.
 */
#include "presentation/ScreenFitting.h"

#include <array>

#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/render/RenderBackend.h"

namespace {
// Info uses the enum's integer value as the index, so the rows must stay in the enum's order. The
// background factor is the design height over 1280, for example 1480 / 1280 = 1.15625.
constexpr std::array<ResolutionClassInfo, 6> kClasses{{
    {ResolutionType::resolution_9v16, 1280.0f, 1.0f, 1.0f},
    {ResolutionType::resolution_3v4, 960.0f, 0.75f, 0.75f},
    {ResolutionType::resolution_10v16, 1152.0f, 0.9f, 0.9f},
    {ResolutionType::resolution_9v18_5, 1480.0f, 1.15625f, 1.15625f},
    {ResolutionType::resolution_9v18, 1440.0f, 1.125f, 1.125f},
    {ResolutionType::resolution_9v19_5, 1560.0f, 1.218f, 1.21875f},
}};

bool Known(ResolutionType t) { return static_cast<int>(t) >= 0 && static_cast<int>(t) < 6; }
}  // namespace

ResolutionType ScreenFitting::Classify(float a) {
    // The limits rise, so each test relies on the ones before it having failed. A 1080 x 2400
    // screen gives 0.45 and lands in 9:19.5; 1080 x 1920 gives 0.5625, passes the first three
    // tests and lands in 9:16.
    if (a < 0.47f) return ResolutionType::resolution_9v19_5;
    if (a < 0.49f) return ResolutionType::resolution_9v18_5;
    if (a <= 0.5f) return ResolutionType::resolution_9v18;
    if (a < 0.57f) return ResolutionType::resolution_9v16;
    if (a < 0.63f) return ResolutionType::resolution_10v16;
    // Inclusive, so an exact 3:4 screen belongs here; anything wider, landscape included, falls
    // through to 9:16.
    if (a <= 0.75f) return ResolutionType::resolution_3v4;
    return ResolutionType::resolution_9v16;
}

const ResolutionClassInfo& ScreenFitting::Info(ResolutionType type) {
    return Known(type) ? kClasses[static_cast<size_t>(type)] : kClasses[0];
}

float ScreenFitting::DesignHeight(ResolutionType type) { return Known(type) ? Info(type).designHeight : 0.0f; }

ResolutionType ScreenFitting::FitCanvas() {
    RenderBackend& r = Engine::Get().renderer();
    const ResolutionType type = Classify(r.outputSize());
    const Vec2 canvas{RenderBackend::kDesignWidth, Info(type).designHeight};
    // Repeated calls with an unchanged class neither reset the canvas nor log again.
    if (r.canvasSize() != canvas) {
        r.SetCanvasSize(canvas);
        LOG_INFO("screen {}x{}: class {}, canvas 720x{}", r.outputSize().x, r.outputSize().y, static_cast<int>(type),
                 canvas.y);
    }
    return type;
}

ResolutionType ScreenFitting::CheckResolution(GameManager& manager) {
    manager.currentResolution = FitCanvas();
    return manager.currentResolution;
}

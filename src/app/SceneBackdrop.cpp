#include "app/SceneBackdrop.h"

#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/render/RenderBackend.h"

void SceneBackdrop::Draw(RenderContext& context) {
    RenderBackend& r = context.backend;
    const Vec2 canvas = r.canvasSize();
    const Color top = Color::FromRGBA8(0x4f, 0xb3, 0xf6);
    const Color bottom = Color::FromRGBA8(0xc9, 0xf1, 0xff);
    constexpr int kBands = 32;
    for (int i = 0; i < kBands; ++i) {
        const float t = static_cast<float>(i) / (kBands - 1);
        r.FillRect({0, canvas.y * i / kBands, canvas.x, canvas.y / kBands + 1}, Color::Lerp(top, bottom, t));
    }
    if (auto font = Resources::LoadFont("bold")) {
        TextStyle style;
        style.size = 96;
        style.outline = 6;
        style.outlineColor = Color::FromRGBA8(0x23, 0x4a, 0x8c);
        const std::string title = "Skyhop";
        const Vec2 size = r.MeasureText(*font, style.size, title);
        r.DrawText(*font, title, {(canvas.x - size.x) * 0.5f, canvas.y * 0.3f}, style);
    }
}

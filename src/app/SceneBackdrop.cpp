/*
 * Fills the canvas behind everything else with the title picture, or with a stepped gradient when
 * no picture of a usable width loads.
 */
#include "app/SceneBackdrop.h"

#include <algorithm>

#include "engine/Resources.h"
#include "engine/render/RenderBackend.h"

void SceneBackdrop::Draw(RenderContext& context) {
    RenderBackend& r = context.backend;
    const Vec2 canvas = r.canvasSize();
    if (auto picture = Resources::LoadTexture("textures/bg_title.png"); picture && picture->width > 0) {
        // Cover: fill the canvas, keep the picture's shape, centre what overflows.
        const float scale = std::max(canvas.x / picture->width, canvas.y / picture->height);
        const float w = picture->width * scale, h = picture->height * scale;
        // A 1000x1000 picture on a 1080x1920 canvas gets scale 1.92, so it is drawn 1920 square
        // from x = -420, losing 420 on either side.
        r.DrawTexture(*picture, {0, 0, float(picture->width), float(picture->height)},
                      {(canvas.x - w) * 0.5f, (canvas.y - h) * 0.5f, w, h}, Color::White());
        return;
    }
    const Color top = Color::FromRGBA8(0x4f, 0xb3, 0xf6);
    const Color bottom = Color::FromRGBA8(0xc9, 0xf1, 0xff);
    constexpr int kBands = 32;
    for (int i = 0; i < kBands; ++i) {
        // Dividing by kBands - 1 lets the last band reach t = 1, the full bottom colour.
        const float t = static_cast<float>(i) / (kBands - 1);
        // The extra unit of height overlaps the next band, so rounding leaves no gap between them.
        r.FillRect({0, canvas.y * i / kBands, canvas.x, canvas.y / kBands + 1}, Color::Lerp(top, bottom, t));
    }
}

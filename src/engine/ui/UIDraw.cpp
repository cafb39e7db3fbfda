#include "engine/ui/UIDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/Resources.h"
#include "engine/render/RenderBackend.h"

namespace UIDraw {

void Sliced(RenderBackend& r, Texture& texture, const SpriteFrame& frame, const Rect& dst, Color tint, float scale) {
    const Rect& s = frame.rect;
    const float l = frame.border[0], t = frame.border[1], rt = frame.border[2], b = frame.border[3];
    // Target borders: the source borders at the object's scale, shrunk together when the target is smaller.
    const float kx = (l + rt) * scale > dst.w && (l + rt) > 0 ? dst.w / (l + rt) : scale;
    const float ky = (t + b) * scale > dst.h && (t + b) > 0 ? dst.h / (t + b) : scale;
    const float dl = l * kx, dr = rt * kx, dt = t * ky, db = b * ky;
    const float sx[4] = {s.x, s.x + l, s.x + s.w - rt, s.x + s.w};
    const float sy[4] = {s.y, s.y + t, s.y + s.h - b, s.y + s.h};
    const Vec2 canvas = r.canvasSize(), out = r.outputSize();
    const float px = canvas.x > 0 && canvas.y > 0 && out.x > 0 && out.y > 0 ? std::min(out.x / canvas.x, out.y / canvas.y) : 1.0f;
    // A hair past the pixel, so that renderers that truncate and renderers that round agree.
    const float hair = 0.004f / px;
    const auto snap = [px, hair](float v) { return std::round(v * px) / px + hair; };
    const float dx[4] = {snap(dst.x), snap(dst.x + dl), snap(dst.x + dst.w - dr), snap(dst.x + dst.w)};
    const float dy[4] = {snap(dst.y), snap(dst.y + dt), snap(dst.y + dst.h - db), snap(dst.y + dst.h)};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            const Rect src{sx[col], sy[row], sx[col + 1] - sx[col], sy[row + 1] - sy[row]};
            const Rect d{dx[col], dy[row], dx[col + 1] - dx[col] + hair, dy[row + 1] - dy[row] + hair};
            if (src.w <= 0 || src.h <= 0 || d.w <= 0 || d.h <= 0) continue;
            r.DrawTexture(texture, src, d, tint);
        }
}

void RoundedRect(RenderBackend& r, const Rect& dst, Color color, float radius) {
    radius = std::clamp(radius, 0.0f, std::min(dst.w, dst.h) * 0.5f);
    if (radius < 1.0f) {
        r.FillRect(dst, color);
        return;
    }
    r.FillRect({dst.x, dst.y + radius, dst.w, dst.h - 2 * radius}, color);
    // Top and bottom caps in thin bands that follow the quarter circles.
    constexpr int kBands = 4;
    const float band = radius / kBands;
    for (int i = 0; i < kBands; ++i) {
        const float yMid = radius - (i + 0.5f) * band;  // distance from the corner circle's centre
        const float inset = radius - std::sqrt(std::max(0.0f, radius * radius - yMid * yMid));
        const float w = dst.w - 2 * inset;
        r.FillRect({dst.x + inset, dst.y + i * band, w, band}, color);
        r.FillRect({dst.x + inset, dst.y + dst.h - (i + 1) * band, w, band}, color);
    }
}

}  // namespace UIDraw

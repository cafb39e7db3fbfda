#pragma once
// Drawing helpers shared by the widgets: nine-slice sprites and the stand-in for missing art.
#include "engine/Math.h"

class RenderBackend;
struct Texture;
struct SpriteFrame;

namespace UIDraw {
// Nine-slice: corners keep their size times `scale` (the object's scale; shrunk evenly when the
// target is too small), edges and centre stretch. The cuts land on whole output pixels so the
// pieces meet without seams at any window size.
void Sliced(RenderBackend& r, Texture& texture, const SpriteFrame& frame, const Rect& dst, Color tint,
            float scale = 1.0f);
// A filled rectangle with rounded corners; stands in for art that is not there.
void RoundedRect(RenderBackend& r, const Rect& dst, Color color, float radius);
}  // namespace UIDraw

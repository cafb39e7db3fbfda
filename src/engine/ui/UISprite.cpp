/*
 * Draws one atlas picture into a widget's rectangle. OnDraw asks frame() for the picture, frame()
 * asks atlas(), and atlas() loads again once atlasName differs from the name it last loaded, so
 * changed name fields take effect at the next draw. A failed lookup ends in a plain shape and one
 * logged warning per name.
 */
#include "engine/ui/UISprite.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIDraw.h"

void UISprite::SetSprite(const std::string& atlas, const std::string& sprite) {
    atlasName = atlas;
    spriteName = sprite;
}

const Atlas* UISprite::atlas() const {
    // A null atlas_ is looked up again on each call, so an atlas that failed to load earlier can
    // still appear later.
    if (!atlas_ || loadedAtlasName_ != atlasName) {
        atlas_ = atlasName.empty() ? nullptr : Resources::LoadAtlas(atlasName);
        loadedAtlasName_ = atlasName;
    }
    return atlas_.get();
}

const SpriteFrame* UISprite::frame() const {
    if (spriteName.empty()) return nullptr;
    const Atlas* a = atlas();
    const SpriteFrame* f = a ? a->Find(spriteName) : nullptr;
    if (!f) {
        const std::string key = atlasName + "/" + spriteName;
        if (missing_.insert(key).second) LOG_WARN("sprite '{}' is missing; drawn as a plain shape", key);
    }
    return f;
}

void UISprite::MakePixelPerfect() {
    // Without a frame the size stays as it was, but the position is still rounded.
    if (const SpriteFrame* f = frame()) size = {f->rect.w, f->rect.h};
    Vec3& p = gameObject().localPosition;
    p = {std::round(p.x), std::round(p.y), p.z};
}

void UISprite::OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) {
    RenderBackend& r = context.backend;
    if (spriteName.empty()) return;  // an empty sprite is meant to show nothing
    const SpriteFrame* f = frame();
    const Atlas* a = atlas();
    if (!f || !a || !a->texture) {
        Color c = fallbackColor * tint;
        UIDraw::RoundedRect(r, canvasRect, c, std::min(canvasRect.w, canvasRect.h) * 0.2f);
        return;
    }
    Texture& tex = *a->texture;
    switch (type) {
        case Type::Sliced:
            if (f->HasBorder()) {
                // The last argument is the drawn height over the widget's own: size.y 50 drawn 100
                // high gives 2.
                UIDraw::Sliced(r, tex, *f, canvasRect, tint, size.y > 0 ? canvasRect.h / size.y : 1.0f);
                return;
            }
            break;
        case Type::Filled: {
            const float k = std::clamp(fillAmount, 0.0f, 1.0f);
            if (k <= 0.0f) return;
            // Source and target are cut by the same share, so the picture is cropped, not
            // squeezed: at 0.25 an 80-wide frame shows its left 20 pixels.
            const Rect src{f->rect.x, f->rect.y, f->rect.w * k, f->rect.h};
            const Rect dst{canvasRect.x, canvasRect.y, canvasRect.w * k, canvasRect.h};
            r.DrawTexture(tex, src, dst, tint);
            return;
        }
        case Type::Simple: break;
    }
    r.DrawTexture(tex, f->rect, canvasRect, tint, 0.0f, Mirrored());
}

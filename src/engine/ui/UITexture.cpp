/*
 * Picks the image to draw, a texture set from code before one loaded from the path, and draws the
 * chosen part of it. Loading is lazy: setting a path just stores it, and texture() loads it when
 * drawing or sizing asks.
 */
#include "engine/ui/UITexture.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/render/RenderBackend.h"

void UITexture::SetTexture(const std::string& path) {
    texturePath = path;
    // A texture set from code would win over the new path, so it is let go.
    mainTexture.reset();
}

void UITexture::SetTexture(std::shared_ptr<Texture> texture) { mainTexture = std::move(texture); }

Texture* UITexture::texture() const {
    if (mainTexture) return mainTexture.get();
    if (texturePath.empty()) return nullptr;
    if (loadedPath_ != texturePath || !loaded_) {  // a miss is asked again: the file may have arrived since
        loaded_ = Resources::LoadTexture(texturePath);
        loadedPath_ = texturePath;
    }
    return loaded_.get();
}

void UITexture::MakePixelPerfect() {
    if (Texture* t = texture()) size = {t->width * uvRect.w, t->height * uvRect.h};
    Vec3& p = gameObject().localPosition;
    p = {std::round(p.x), std::round(p.y), p.z};
}

void UITexture::OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) {
    Texture* t = texture();
    if (!t || !context.backend.CanDraw(*t)) {
        context.backend.FillRect(canvasRect, placeholderColor * tint);
        return;
    }
    // Fractions become texels: a uvRect.w of 0.5 on a 200-wide image gives 100.
    const Rect src{uvRect.x * t->width, uvRect.y * t->height, uvRect.w * t->width, uvRect.h * t->height};
    context.backend.DrawTexture(*t, src, canvasRect, tint, 0.0f, Mirrored());
}

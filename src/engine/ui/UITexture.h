#pragma once
// A whole image from the content folder (`texturePath`, e.g. "textures/logo_en.png"), or a texture
// set from code. Without an image it draws a plain `placeholderColor` rectangle.
#include <memory>
#include <string>

#include "engine/ui/UIWidget.h"

struct Texture;

class UITexture : public UIWidget {
public:
    std::string texturePath;
    std::shared_ptr<Texture> mainTexture;   // when set, drawn instead of texturePath
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};    // part of the image shown, in fractions
    Color placeholderColor = Color::FromRGBA8(0x9a, 0xb8, 0xd6);

    void SetTexture(const std::string& path);
    void SetTexture(std::shared_ptr<Texture> texture);
    // The image that would be drawn now, or null.
    Texture* texture() const;
    void MakePixelPerfect();

protected:
    void OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) override;

private:
    mutable std::shared_ptr<Texture> loaded_;
    mutable std::string loadedPath_;
};

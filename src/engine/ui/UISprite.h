#pragma once
// A picture from an atlas: `atlasName` + `spriteName`. Sliced sprites stretch by their nine-slice
// borders; filled ones show the left `fillAmount` of the picture. A sprite that the atlas lacks
// draws as a rounded rectangle in `fallbackColor`, and its name is kept in MissingSprites().
#include <memory>
#include <set>
#include <string>

#include "engine/ui/UIWidget.h"

class Atlas;
struct SpriteFrame;

class UISprite : public UIWidget {
public:
    enum class Type { Simple, Sliced, Filled };

    std::string atlasName = "Common";
    std::string spriteName;
    Type type = Type::Simple;
    float fillAmount = 1.0f;                           // 0..1, for Filled: from the left
    Color fallbackColor = Color::FromRGBA8(0x5a, 0x8d, 0xd8);

    void SetSprite(const std::string& atlas, const std::string& sprite);
    void SetSpriteName(const std::string& sprite) { spriteName = sprite; }
    // The frame this sprite shows, or null when the atlas or the sprite is missing.
    const SpriteFrame* frame() const;
    bool HasSprite() const { return frame() != nullptr; }
    // Size to the picture's own pixels and round the position to whole units.
    void MakePixelPerfect();

    // "Atlas/sprite" names that were asked for but not found, since start.
    static const std::set<std::string>& MissingSprites() { return missing_; }

protected:
    void OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) override;

private:
    const Atlas* atlas() const;
    mutable std::shared_ptr<Atlas> atlas_;
    mutable std::string loadedAtlasName_;
    static inline std::set<std::string> missing_;
};

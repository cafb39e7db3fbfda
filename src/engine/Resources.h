#pragma once
// Templates by name, and images, atlases, sounds, fonts and texts from the installed content
// folder. Everything loaded is cached for the life of the process.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/Math.h"

class GameObject;
struct Texture;
struct FontFace;
struct AudioClip;

// One sprite inside an atlas image.
struct SpriteFrame {
    std::string name;
    Rect rect;                  // texture pixels
    float border[4] = {0, 0, 0, 0};  // nine-slice insets: left, top, right, bottom (pixels)
    bool HasBorder() const { return border[0] > 0 || border[1] > 0 || border[2] > 0 || border[3] > 0; }
};

class Atlas {
public:
    std::string name;
    std::shared_ptr<Texture> texture;
    std::unordered_map<std::string, SpriteFrame> sprites;
    const SpriteFrame* Find(const std::string& sprite) const {
        auto it = sprites.find(sprite);
        return it == sprites.end() ? nullptr : &it->second;
    }
};

class Resources {
public:
    // Builds an object tree under `parent` (or at the root) and returns its root.
    using TemplateRecipe = std::function<GameObject*(GameObject* parent)>;

    static void RegisterTemplate(const std::string& name, TemplateRecipe recipe);
    static bool HasTemplate(const std::string& name);
    static void RemoveTemplate(const std::string& name);
    // Null (with a log line) when no template has that name.
    static GameObject* Instantiate(const std::string& name, GameObject* parent = nullptr);

    static std::shared_ptr<Texture> LoadTexture(const std::string& relativePath);
    static std::shared_ptr<Atlas> LoadAtlas(const std::string& atlasName);
    static std::shared_ptr<AudioClip> LoadClip(const std::string& relativePath);
    // "regular" and "bold" name the game's two faces; anything else is a path in the content folder.
    static std::shared_ptr<FontFace> LoadFont(const std::string& face = "regular");
    static std::optional<std::string> ReadText(const std::string& relativePath);

    // Drops cached media (after the backends change, and in tests).
    static void ClearCaches();

    // Content still on its way (the web build fetches what the lobby does not show after it is
    // up): asking for such a file answers null without trying or remembering, so the first ask
    // after Arrived() loads it. The desktop has every file at once and never sets any.
    static void SetArriving(std::unordered_set<std::string> relativePaths);
    static void Arrived();
    static bool IsArriving(const std::string& relativePath);

private:
    static inline std::map<std::string, TemplateRecipe> templates_;
    static inline std::unordered_map<std::string, std::shared_ptr<Texture>> textures_;
    static inline std::unordered_map<std::string, std::shared_ptr<Atlas>> atlases_;
    static inline std::unordered_map<std::string, std::shared_ptr<AudioClip>> clips_;
    static inline std::unordered_map<std::string, std::shared_ptr<FontFace>> fonts_;
    static inline std::unordered_set<std::string> arriving_;
};

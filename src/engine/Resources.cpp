/*
 * Builds objects from registered recipes and loads media through the engine's renderer and audio
 * backends. Each media loader answers from its own map first and stores what it loaded under the
 * requested name, null results included. LoadAtlas fetches its image through LoadTexture, so an
 * atlas and a direct request share one texture. ReadText keeps nothing.
 */
#include "engine/Resources.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/audio/AudioBackend.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderBackend.h"
#include "engine/platform/FileText.h"

void Resources::RegisterTemplate(const std::string& name, TemplateRecipe recipe) { templates_[name] = std::move(recipe); }
bool Resources::HasTemplate(const std::string& name) { return templates_.count(name) != 0; }
void Resources::RemoveTemplate(const std::string& name) { templates_.erase(name); }

GameObject* Resources::Instantiate(const std::string& name, GameObject* parent) {
    auto it = templates_.find(name);
    if (it == templates_.end()) {
        LOG_ERROR("template '{}' not found", name);
        return nullptr;
    }
    return it->second(parent);
}

std::shared_ptr<Texture> Resources::LoadTexture(const std::string& relativePath) {
    if (auto it = textures_.find(relativePath); it != textures_.end()) return it->second;
    // Returns before the store below, so this null is not remembered and a later ask can still
    // load the file.
    if (IsArriving(relativePath)) return nullptr;
    auto tex = Engine::Get().renderer().LoadTexture(Paths::Content(relativePath));
    textures_[relativePath] = tex;  // a miss is cached too, so it is logged once
    return tex;
}

std::shared_ptr<Atlas> Resources::LoadAtlas(const std::string& atlasName) {
    if (auto it = atlases_.find(atlasName); it != atlases_.end()) return it->second;
    if (IsArriving("atlases/" + atlasName + ".json")) return nullptr;
    std::shared_ptr<Atlas> atlas;
    if (auto text = ReadText("atlases/" + atlasName + ".json")) {
        // With exceptions off, malformed text gives a discarded value, which is not an object and
        // so ends in the error branch, as does a valid array.
        auto doc = nlohmann::json::parse(*text, nullptr, false);
        if (doc.is_object()) {
            atlas = std::make_shared<Atlas>();
            atlas->name = atlasName;
            // Without an "image" key, an atlas named "ui" uses atlases/ui.png.
            atlas->texture = LoadTexture("atlases/" + doc.value("image", atlasName + ".png"));
            if (auto sprites = doc.find("sprites"); sprites != doc.end() && sprites->is_object()) {
                for (auto& [name, s] : sprites->items()) {
                    if (!s.is_object()) continue;
                    SpriteFrame f;
                    f.name = name;
                    f.rect = {s.value("x", 0.0f), s.value("y", 0.0f), s.value("w", 0.0f), s.value("h", 0.0f)};
                    // Anything but an array of four leaves the insets at zero. A non-number counts
                    // as 0, so [4, "a", 4, 4] becomes 4, 0, 4, 4.
                    if (auto b = s.find("border"); b != s.end() && b->is_array() && b->size() == 4)
                        for (int i = 0; i < 4; ++i) f.border[i] = (*b)[i].is_number() ? (*b)[i].get<float>() : 0.0f;
                    atlas->sprites.emplace(name, f);
                }
            }
        } else {
            LOG_ERROR("atlas '{}': sprite map is not valid JSON", atlasName);
        }
    } else {
        LOG_WARN("atlas '{}' not found", atlasName);
    }
    // Stored even when null, so a missing or malformed atlas is logged once and not read again
    // until ClearCaches.
    atlases_[atlasName] = atlas;
    return atlas;
}

std::shared_ptr<AudioClip> Resources::LoadClip(const std::string& relativePath) {
    if (auto it = clips_.find(relativePath); it != clips_.end()) return it->second;
    // A compressed twin of a WAV clip (the web build ships Ogg Vorbis) is loaded in its place.
    std::string path = Paths::Content(relativePath);
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".wav") == 0) {
        // The error_code overload does not throw; a failed check counts as no twin and the WAV
        // path is kept.
        std::error_code ec;
        const std::string ogg = path.substr(0, path.size() - 4) + ".ogg";
        if (std::filesystem::exists(ogg, ec)) path = ogg;
    }
    auto clip = Engine::Get().audio().LoadClip(path);
    // The clip carries the name it was asked for, so "sfx/hit.wav" stays its name when the .ogg
    // was loaded.
    if (clip) clip->name = relativePath;
    clips_[relativePath] = clip;
    return clip;
}

std::shared_ptr<FontFace> Resources::LoadFont(const std::string& face) {
    if (auto it = fonts_.find(face); it != fonts_.end()) return it->second;
    struct Face {
        const char* name;
        const char* main;
        const char* fallback;
    };
    static constexpr Face kFaces[] = {
        {"regular", "fonts/NotoSansCJK-Regular.ttc", "fonts/NotoSans-Regular.ttf"},
        {"bold", "fonts/NotoSansCJK-Bold.ttc", "fonts/NotoSans-Bold.ttf"},
    };
    // A face not in the table keeps its own text as the path and gets no fallback.
    std::string rel = face;
    const char* fallback = nullptr;
    for (const Face& f : kFaces)
        if (face == f.name) {
            rel = f.main;
            fallback = f.fallback;
        }
    RenderBackend& renderer = Engine::Get().renderer();
    auto font = renderer.LoadFont(Paths::Content(rel));
    // The fallback is tried only once the main font has loaded; it does not stand in for a main
    // font that failed.
    if (font && fallback) font->fallback = renderer.LoadFont(Paths::Content(fallback));
    fonts_[face] = font;
    return font;
}

std::optional<std::string> Resources::ReadText(const std::string& relativePath) {
    return ReadFileText(Paths::Content(relativePath));
}

// Replaces the earlier set rather than adding to it. Matching is by exact string, so an atlas must
// be listed as "atlases/ui.json", the form LoadAtlas asks for.
void Resources::SetArriving(std::unordered_set<std::string> relativePaths) { arriving_ = std::move(relativePaths); }
void Resources::Arrived() { arriving_.clear(); }
bool Resources::IsArriving(const std::string& relativePath) { return arriving_.count(relativePath) != 0; }

// Templates and the arriving set stay. Media still held through a shared_ptr elsewhere lives on,
// and the next request for it goes to the backend again.
void Resources::ClearCaches() {
    textures_.clear();
    atlases_.clear();
    clips_.clear();
    fonts_.clear();
}

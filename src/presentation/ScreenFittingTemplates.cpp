// Template entries of the screen-fitting components, e.g.
//   {"type": "ResolusionChecker", "targets": ["Logo"], "offsets": [[0, 80]]}
//   {"type": "RvSetResolution", "targets": ["Content"], "background": "Bg", "originSize": [720, 1281],
//    "autoResize": true, "correction": 2, "scale_3v4": [0.8, 0.8, 1]}
//   {"type": "SetResolutionItem", "container": "Inner", "pos_9v19_5": [0, 60]}
#include <nlohmann/json.hpp>

#include "engine/GameObject.h"
#include "presentation/ResolusionChecker.h"
#include "presentation/RvSetResolution.h"
#include "presentation/SafeAreaUI.h"
#include "presentation/ScreenFitting.h"
#include "presentation/SetResolutionItem.h"

using nlohmann::json;

namespace {
// Reads the JSON entries of the screen-fitting components and registers a factory for each with
// UITemplates. A factory adds its component to the object, then fills the fields through a
// ConfigReader, which borrows the entry and the error list for that one call. Missing keys leave a
// field at its default; wrong values do too, but also add an error prefixed with the component's
// type, and the component is still returned. Object names are only stored here, to be resolved
// later by the components' BindTemplate.
struct ConfigReader {
    const json& cfg;
    std::vector<std::string>& errors;
    const char* type;

    void Error(const std::string& m) { errors.push_back(std::string(type) + ": " + m); }
    std::vector<std::string> Names(const char* key) {
        std::vector<std::string> out;
        if (!cfg.contains(key)) return out;
        const json& v = cfg[key];
        // The comma operator reports the error and then returns the list, still empty.
        if (!v.is_array()) return Error(std::string("'") + key + "' must be a list of names"), out;
        for (const json& e : v) {
            // A wrong entry is dropped rather than kept as a blank, so the later names move up one
            // place.
            if (e.is_string()) out.push_back(e.get<std::string>());
            else Error(std::string("'") + key + "' must be a list of names");
        }
        return out;
    }
    // Accepts two or three numbers and sets a missing z to 0: [0, 80] becomes (0, 80, 0). A scale
    // that should keep its depth therefore needs the third number, as in [0.8, 0.8, 1].
    static std::optional<Vec3> ToVec3(const json& v) {
        if (!v.is_array() || v.size() < 2 || v.size() > 3) return std::nullopt;
        for (const json& e : v)
            if (!e.is_number()) return std::nullopt;
        return Vec3{v[0].get<float>(), v[1].get<float>(), v.size() == 3 ? v[2].get<float>() : 0.0f};
    }
    void V3(const char* key, Vec3& out) {
        if (!cfg.contains(key)) return;
        // `out` is written only after the whole value has been checked, so a bad entry never
        // leaves it half changed.
        if (auto v = ToVec3(cfg[key])) out = *v;
        else Error(std::string("'") + key + "' must be [x, y] or [x, y, z]");
    }
    std::vector<Vec3> V3List(const char* key) {
        std::vector<Vec3> out;
        if (!cfg.contains(key)) return out;
        if (!cfg[key].is_array()) return Error(std::string("'") + key + "' must be a list"), out;
        for (const json& e : cfg[key]) {
            // Dropping a bad entry shortens the list, which for offsets also shows up as a count
            // mismatch with the targets.
            if (auto v = ToVec3(e)) out.push_back(*v);
            else Error(std::string("'") + key + "' must hold [x, y] or [x, y, z] entries");
        }
        return out;
    }
    template <typename T>
    void Value(const char* key, T& out) {
        if (!cfg.contains(key)) return;
        const json& v = cfg[key];
        // The type of the field decides at compile time which JSON type is accepted. A match
        // returns at once, so the error at the end is reached only on a mismatch.
        if constexpr (std::is_same_v<T, bool>) {
            if (v.is_boolean()) return void(out = v.get<bool>());
        } else if constexpr (std::is_same_v<T, std::string>) {
            if (v.is_string()) return void(out = v.get<std::string>());
        } else {
            // Any JSON number passes, fractions too; for an int field the conversion drops the
            // fraction, so 2.7 is read as 2.
            if (v.is_number()) return void(out = v.get<T>());
        }
        Error(std::string("'") + key + "' has the wrong type");
    }
};

// The per-class scales both resizing components carry, under the same keys.
template <typename C>
void ReadClassScales(ConfigReader& r, C& c) {
    // C must have these five fields. There is no key for 9:16, because that class always uses a
    // scale of 1.
    r.V3("scale_3v4", c.v3Scale_3v4);
    r.V3("scale_10v16", c.v3Scale_10v16);
    r.V3("scale_9v18", c.v3Scale_9v18);
    r.V3("scale_9v18_5", c.v3Scale_9v18_5);
    r.V3("scale_9v19_5", c.v3Scale_9v19_5);
}
}  // namespace

void ScreenFitting::RegisterTemplateComponents() {
    UITemplates::RegisterComponent<SafeAreaUI>("SafeAreaUI");
    UITemplates::RegisterComponent("ResolusionChecker", [](GameObject& o, const json& cfg, std::vector<std::string>& errors) -> Component* {
        auto* c = o.AddComponent<ResolusionChecker>();
        ConfigReader r{cfg, errors, "ResolusionChecker"};
        c->targetNames = r.Names("targets");
        c->movePosition = r.V3List("offsets");
        // The component stays on the object, but its Awake moves nothing when the two counts
        // differ.
        if (c->targetNames.size() != c->movePosition.size()) r.Error("needs one offset per target");
        return c;
    });
    UITemplates::RegisterComponent("RvSetResolution", [](GameObject& o, const json& cfg, std::vector<std::string>& errors) -> Component* {
        auto* c = o.AddComponent<RvSetResolution>();
        ConfigReader r{cfg, errors, "RvSetResolution"};
        c->targetNames = r.Names("targets");
        r.Value("background", c->backgroundName);
        // The reader knows only Vec3, so the size passes through one and z is discarded. Without
        // the key both sides stay 0, which makes SetResolution size the background from the canvas
        // instead.
        Vec3 origin{};
        r.V3("originSize", origin);
        c->backGroundImageOriginSize = {origin.x, origin.y};
        r.Value("autoResize", c->autoResize);
        r.Value("correction", c->correctionValue);
        ReadClassScales(r, *c);
        return c;
    });
    UITemplates::RegisterComponent("SetResolutionItem", [](GameObject& o, const json& cfg, std::vector<std::string>& errors) -> Component* {
        auto* c = o.AddComponent<SetResolutionItem>();
        ConfigReader r{cfg, errors, "SetResolutionItem"};
        // When left out, the name stays empty and the item moves its own object.
        r.Value("container", c->containerName);
        r.Value("enableScale", c->enableScale);
        r.Value("enablePosition", c->enablePosition);
        ReadClassScales(r, *c);
        // Positions default to zero and enablePosition to true, so a class without a key puts the
        // container at (0, 0, 0), not where the template placed it. Set enablePosition to false
        // for a branch that should only be scaled.
        r.V3("pos_9v16", c->v3Pos_9v16);
        r.V3("pos_3v4", c->v3Pos_3v4);
        r.V3("pos_10v16", c->v3Pos_10v16);
        r.V3("pos_9v18", c->v3Pos_9v18);
        r.V3("pos_9v18_5", c->v3Pos_9v18_5);
        r.V3("pos_9v19_5", c->v3Pos_9v19_5);
        return c;
    });
}

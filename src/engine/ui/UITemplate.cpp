/*
 * Turns JSON templates into GameObject trees. Register parses a text into a shared constant
 * document and gives Resources a recipe that calls Build; InstantiateChecked calls Build too, but
 * hands the errors to its caller. Build works in passes: BuildNode and ReadNode recurse through
 * the nodes and add components, the queued fixups resolve references by name, bindable components
 * are bound, and last the root gets its parent and active state. Node data goes through Reader,
 * which swaps bad values for defaults and collects messages, so a template with errors still
 * yields a tree.
 */
#include "engine/ui/UITemplate.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/platform/Paths.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UICollider.h"
#include "engine/ui/UIGrid.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITexture.h"
#include "engine/ui/UITweener.h"

using nlohmann::json;

namespace {
// The map is built on the first call, so a registration that runs during static initialisation
// finds it ready whatever the order of the source files.
std::map<std::string, UITemplates::Factory>& Factories() {
    static std::map<std::string, UITemplates::Factory> f;
    return f;
}
// Documents are constant and shared: a recipe keeps its own pointer, so replacing an entry here
// leaves trees built from the older document unaffected.
std::map<std::string, std::shared_ptr<const json>>& Documents() {
    static std::map<std::string, std::shared_ptr<const json>> d;
    return d;
}

// Sane bounds for what layout arithmetic does with template numbers (canvas units, pixels).
constexpr double kMaxLength = 100000;   // sizes, clips, cells, spacings
constexpr int kMaxFontSize = 1000;
constexpr int kMaxCount = 10000;        // lines, items per grid line
// Kept as a double so that range checks happen before narrowing; converting a double beyond the
// float range to float is undefined.
constexpr double kFloatMax = std::numeric_limits<float>::max();

// A JSON number as a float, saturated at the float range (for values no layout divides by).
float SaturatedFloat(const json& v) {
    const double d = v.get<double>();
    // Clamping reports nothing: 1e300 becomes the largest float and no error is added.
    return static_cast<float>(std::clamp(d, -kFloatMax, kFloatMax));
}

// Reads one JSON object, noting which keys were used so the rest can be reported.
class Reader {
public:
    // Both references are used again in the destructor, so the JSON value and the error list must
    // outlive the Reader.
    Reader(const json& j, std::string where, std::vector<std::string>& errors)
        : j_(j), where_(std::move(where)), errors_(errors) {
        // This is the one message for a value of the wrong kind. Find then returns null for every
        // key, so the getters fall back to their defaults without adding more errors.
        if (!j_.is_object()) Error("is not an object");
    }
    // Unknown keys are reported when the Reader goes out of scope, so every key a section supports
    // must have been asked for or ignored by then. A key that is read just under some condition
    // shows up as unknown when that condition is false.
    ~Reader() {
        if (!j_.is_object()) return;
        for (auto it = j_.begin(); it != j_.end(); ++it)
            if (!used_.count(it.key())) Error("unknown key '" + it.key() + "'");
    }
    const std::string& where() const { return where_; }
    void Error(const std::string& m) { errors_.push_back(where_ + ": " + m); }
    std::vector<std::string>& errors() { return errors_; }

    // The key counts as used as soon as it is found, before its type is checked, so a value of the
    // wrong type gives a type error and not an "unknown key" as well.
    const json* Find(const std::string& key) {
        if (!j_.is_object()) return nullptr;
        auto it = j_.find(key);
        if (it == j_.end()) return nullptr;
        used_.insert(key);
        return &*it;
    }
    void Ignore(const std::string& key) { used_.insert(key); }

    std::string String(const std::string& key, std::string def = "") {
        const json* v = Find(key);
        if (!v) return def;
        // The getters share this pattern: a missing key gives the default silently, a wrong type
        // gives the default and an error. The comma operator lets the void TypeError call sit in
        // the return statement.
        if (!v->is_string()) return TypeError(key, "a string"), def;
        return v->get<std::string>();
    }
    float Number(const std::string& key, float def, double lo = -kFloatMax, double hi = kFloatMax) {
        const json* v = Find(key);
        if (!v) return def;
        if (!v->is_number()) return TypeError(key, "a number"), def;
        // A number outside the limits is not clamped but replaced by the default: with limits of
        // -100000 to 100000 and a default of 0, 200000 gives 0 and an error.
        if (!InRange(key, v->get<double>(), lo, hi)) return def;
        return static_cast<float>(v->get<double>());
    }
    int Int(const std::string& key, int def, int lo = std::numeric_limits<int>::min(),
            int hi = std::numeric_limits<int>::max()) {
        const json* v = Find(key);
        if (!v) return def;
        // nlohmann parses 3.0 as a floating value, so it is refused here although it is whole.
        if (!v->is_number_integer()) return TypeError(key, "an integer"), def;
        const bool fits = v->is_number_unsigned() ? v->get<uint64_t>() <= static_cast<uint64_t>(hi)
                                                  : v->get<int64_t>() >= lo && v->get<int64_t>() <= hi;
        if (!fits) return RangeError(key, lo, hi), def;
        return v->get<int>();
    }
    bool Bool(const std::string& key, bool def) {
        const json* v = Find(key);
        if (!v) return def;
        if (!v->is_boolean()) return TypeError(key, "true or false"), def;
        return v->get<bool>();
    }
    Vec2 V2(const std::string& key, Vec2 def, double lo = -kFloatMax, double hi = kFloatMax) {
        const json* v = Find(key);
        if (!v) return def;
        // A single number fills both axes, so "size": 64 means 64 by 64.
        if (v->is_number()) {
            if (!InRange(key, v->get<double>(), lo, hi)) return def;
            const float f = static_cast<float>(v->get<double>());
            return {f, f};
        }
        if (!v->is_array() || v->size() != 2 || !(*v)[0].is_number() || !(*v)[1].is_number())
            return TypeError(key, "[x, y]"), def;
        if (!InRange(key, (*v)[0].get<double>(), lo, hi) || !InRange(key, (*v)[1].get<double>(), lo, hi)) return def;
        return {static_cast<float>((*v)[0].get<double>()), static_cast<float>((*v)[1].get<double>())};
    }
    // With two elements z comes from `def`, so a tween end written as [x, y] keeps the object's
    // own z and a scale of [2, 2] keeps z at 1. A bare number is accepted just where
    // `uniformNumber` is set, as for scales: 2 becomes {2, 2, 2}.
    Vec3 V3(const std::string& key, Vec3 def, bool uniformNumber) {
        const json* v = Find(key);
        if (!v) return def;
        if (uniformNumber && v->is_number()) {
            if (!InRange(key, v->get<double>(), -kFloatMax, kFloatMax)) return def;
            const float f = static_cast<float>(v->get<double>());
            return {f, f, f};
        }
        if (!v->is_array() || v->size() < 2 || v->size() > 3) return TypeError(key, "[x, y] or [x, y, z]"), def;
        for (const auto& e : *v) {
            if (!e.is_number()) return TypeError(key, "numbers"), def;
            if (!InRange(key, e.get<double>(), -kFloatMax, kFloatMax)) return def;
        }
        return {static_cast<float>((*v)[0].get<double>()), static_cast<float>((*v)[1].get<double>()),
                v->size() == 3 ? static_cast<float>((*v)[2].get<double>()) : def.z};
    }
    Color Col(const std::string& key, Color def) {
        const json* v = Find(key);
        if (!v) return def;
        if (auto c = ParseColor(*v)) return *c;
        return TypeError(key, "\"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a] from 0 to 255"), def;
    }
    // One of `names` (their index), else an error and `def`.
    int Choice(const std::string& key, std::initializer_list<const char*> names, int def) {
        // Several callers cast the returned index straight to an enum, so the order of `names` has
        // to follow the order of the enumerators. Adding a value to such an enum means adding its
        // name at the same place in the list.
        const json* v = Find(key);
        if (!v) return def;
        if (v->is_string()) {
            int i = 0;
            for (const char* n : names) {
                if (v->get<std::string>() == n) return i;
                ++i;
            }
        }
        // Reached for an unknown name and for a value that is no string; both get the same message
        // with the accepted names.
        std::string all;
        for (const char* n : names) all += std::string(all.empty() ? "" : ", ") + n;
        Error("'" + key + "' must be one of " + all);
        return def;
    }

    // Returns nullopt instead of reporting, so that Col can name the key in its error. Text is
    // read two hex digits at a time: "#ff8000" has three bytes and gives 255, 128, 0, with alpha
    // left at 255.
    static std::optional<Color> ParseColor(const json& v) {
        if (v.is_string()) {
            const std::string s = v.get<std::string>();
            if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
            unsigned vals[4] = {0, 0, 0, 255};
            const size_t bytes = (s.size() - 1) / 2;
            for (size_t i = 0; i < bytes; ++i) {
                const std::string byte = s.substr(1 + i * 2, 2);
                char* end = nullptr;
                const unsigned long b = std::strtoul(byte.c_str(), &end, 16);
                // strtoul stops at the first character that is no hex digit, so anything left
                // over, as the g in "1g", rejects the whole colour.
                if (!end || *end) return std::nullopt;
                vals[i] = static_cast<unsigned>(b);
            }
            return Color::FromRGBA8(vals[0], vals[1], vals[2], vals[3]);
        }
        if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
            // Array parts are divided as floats and not rounded to bytes: 127.5 becomes exactly
            // 0.5. With three parts alpha stays 255, which is opaque.
            float c[4] = {0, 0, 0, 255};
            for (size_t i = 0; i < v.size(); ++i) {
                if (!v[i].is_number() || std::fabs(v[i].get<double>()) > 255.0) return std::nullopt;
                c[i] = static_cast<float>(v[i].get<double>());
            }
            return Color{c[0] / 255.0f, c[1] / 255.0f, c[2] / 255.0f, c[3] / 255.0f};
        }
        return std::nullopt;
    }

private:
    void TypeError(const std::string& key, const char* want) { Error("'" + key + "' must be " + want); }
    template <typename N>
    void RangeError(const std::string& key, N lo, N hi) {
        // The float limits print as "-max" and "max", because a cast of such a value to long long
        // would overflow. Other limits print as whole numbers, such as "-100000 to 100000".
        const auto text = [](N n) {
            return std::fabs(static_cast<double>(n)) >= kFloatMax ? std::string(n < 0 ? "-max" : "max")
                                                                   : std::to_string(static_cast<long long>(n));
        };
        Error("'" + key + "' is out of range (" + text(lo) + " to " + text(hi) + ")");
    }
    // Reports the error itself, so a caller has nothing left to do but return its default.
    bool InRange(const std::string& key, double d, double lo, double hi) {
        if (d >= lo && d <= hi) return true;
        RangeError(key, lo, hi);
        return false;
    }
    const json& j_;
    std::string where_;
    std::vector<std::string>& errors_;
    std::set<std::string> used_;
};

// Work that needs the whole tree: references between nodes by name.
struct BuildContext {
    // The fixups capture a pointer to this context, so it must stay in place until the last of
    // them has run; Build keeps it on its stack for that time.
    std::string templateName;
    std::vector<std::string>& errors;
    // Queued while nodes are read and run once the tree is complete, because a name may point to a
    // node that comes later in the document.
    std::vector<std::function<void(GameObject& root)>> fixups;
};

// The y axis points up, so "top" is 1 and "bottom" is 0. An array is taken as written, even
// outside 0 to 1; an unknown name or a wrong shape is reported and gives the centre.
Vec2 PivotFromName(Reader& r, const json& v) {
    static const std::map<std::string, Vec2> kNames = {
        {"center", {0.5f, 0.5f}}, {"top", {0.5f, 1}},      {"bottom", {0.5f, 0}},  {"left", {0, 0.5f}},
        {"right", {1, 0.5f}},     {"topLeft", {0, 1}},     {"topRight", {1, 1}},   {"bottomLeft", {0, 0}},
        {"bottomRight", {1, 0}}};
    if (v.is_string()) {
        if (auto it = kNames.find(v.get<std::string>()); it != kNames.end()) return it->second;
    } else if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
        return {SaturatedFloat(v[0]), SaturatedFloat(v[1])};
    }
    r.Error("'pivot' must be [x, y] or a name such as \"top\" or \"bottomLeft\"");
    return {0.5f, 0.5f};
}

// Nested readers append to the node's `where`, so a message names the section, as in
// "Menu:Window/Icon.sprite: unknown key 'x'".
void ReadSprite(Reader& node, const json& j, UISprite& s) {
    Reader r(j, node.where() + ".sprite", node.errors());
    s.atlasName = r.String("atlas", "Common");
    s.spriteName = r.String("name");
    s.type = static_cast<UISprite::Type>(r.Choice("type", {"simple", "sliced", "filled"}, 0));
    s.fillAmount = r.Number("fill", 1.0f);
    s.fallbackColor = r.Col("fallback", s.fallbackColor);
    // Has to come after the atlas and sprite names, since it looks up the frame to take its size.
    // It also rounds the object's localPosition, which is why ReadNode sets the position before it
    // reads any widget.
    if (r.Bool("pixelPerfect", false)) s.MakePixelPerfect();
}

void ReadLabel(Reader& node, const json& j, UILabel& l) {
    Reader r(j, node.where() + ".label", node.errors());
    l.text = r.String("text");
    l.font = r.String("font", "regular");
    l.fontSize = r.Int("fontSize", l.fontSize, 1, kMaxFontSize);
    // The default minimum is capped by the font size just read, so fontSize must be read first.
    // With a default minimum of 12, a fontSize of 10 would give 10; a minimum written in the
    // template is not compared with fontSize.
    l.minFontSize = r.Int("minFontSize", std::min(l.minFontSize, l.fontSize), 1, kMaxFontSize);
    l.effect = static_cast<UILabel::Effect>(r.Choice("effect", {"none", "shadow", "outline"}, 0));
    l.effectColor = r.Col("effectColor", l.effectColor);
    l.effectDistance = r.V2("effectDistance", l.effectDistance);
    l.alignment = static_cast<UILabel::Alignment>(r.Choice("align", {"left", "center", "right"}, 1));
    l.verticalAlignment = static_cast<UILabel::VerticalAlignment>(r.Choice("valign", {"top", "middle", "bottom"}, 1));
    l.overflow = static_cast<UILabel::Overflow>(r.Choice("overflow", {"shrink", "clamp", "resize", "resizeHeight"}, 0));
    l.maxLines = r.Int("maxLines", 0, 0, kMaxCount);
    l.spacingY = r.Number("spacingY", 0.0f, -kMaxLength, kMaxLength);
}

void ReadTexture(Reader& node, const json& j, UITexture& t) {
    Reader r(j, node.where() + ".texture", node.errors());
    t.texturePath = r.String("path");
    t.placeholderColor = r.Col("placeholder", t.placeholderColor);
    if (const json* uv = r.Find("uv")) {
        // Four numbers or nothing: any other shape is reported and leaves the texture's existing
        // uvRect in place.
        if (uv->is_array() && uv->size() == 4 && std::all_of(uv->begin(), uv->end(), [](const json& e) { return e.is_number(); }))
            t.uvRect = {SaturatedFloat((*uv)[0]), SaturatedFloat((*uv)[1]), SaturatedFloat((*uv)[2]), SaturatedFloat((*uv)[3])};
        else
            r.Error("'uv' must be [x, y, w, h]");
    }
    if (r.Bool("pixelPerfect", false)) t.MakePixelPerfect();
}

void ReadPanel(Reader& node, const json& j, UIPanel& p) {
    Reader r(j, node.where() + ".panel", node.errors());
    p.depth = r.Int("depth", 0);
    p.alpha = r.Number("alpha", 1.0f);
    // The mere presence of "clip" turns clipping on. A bad value still does so, with an error and
    // the panel's existing clipSize. The check uses contains because V2 marks the key as used.
    if (j.is_object() && j.contains("clip")) {
        p.clipping = true;
        p.clipSize = r.V2("clip", p.clipSize, 0, kMaxLength);
    }
    p.clipCenter = r.V2("clipCenter", {}, -kMaxLength, kMaxLength);
    p.clipOffset = r.V2("clipOffset", {}, -kMaxLength, kMaxLength);
}

// Returns a clip even when parts of it were bad, so callers store what could be read and the
// messages tell the rest. Errors go to the parent's list, while `where` is passed in because a
// clip sits inside an indexed list.
AnimationClip ReadClip(Reader& parent, const json& j, const std::string& where) {
    AnimationClip clip;
    Reader r(j, where, parent.errors());
    clip.name = r.String("name");
    if (clip.name.empty()) r.Error("a clip needs a 'name'");
    clip.length = r.Number("length", 1.0f);
    clip.wrap = static_cast<AnimationClip::Wrap>(r.Choice("wrap", {"once", "loop", "pingpong", "clamp"}, 0));
    if (const json* tracks = r.Find("tracks")) {
        if (!tracks->is_array()) r.Error("'tracks' must be a list");
        for (size_t i = 0; tracks->is_array() && i < tracks->size(); ++i) {
            Reader t((*tracks)[i], where + ".tracks[" + std::to_string(i) + "]", parent.errors());
            AnimationTrack track;
            track.path = t.String("path");
            // The index becomes the enum value, and a track without a property, or with an unknown
            // one, animates alpha (index 5).
            track.property = static_cast<AnimationTrack::Property>(
                t.Choice("property", {"x", "y", "scaleX", "scaleY", "scale", "alpha", "r", "g", "b", "active", "sprite", "fill"}, 5));
            if (const json* keys = t.Find("keys"); keys && keys->is_array()) {
                for (const json& k : *keys) {
                    if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !(k[1].is_number() || k[1].is_string() || k[1].is_boolean())) {
                        t.Error("each key must be [time, value]");
                        // One malformed key is dropped and the others of the track are kept.
                        continue;
                    }
                    AnimationKey key;
                    key.time = SaturatedFloat(k[0]);
                    // Booleans become 1 or 0 so that they fit the numeric value; strings go to
                    // `text` and leave `value` at its default.
                    if (k[1].is_number()) key.value = SaturatedFloat(k[1]);
                    else if (k[1].is_boolean()) key.value = k[1].get<bool>() ? 1.0f : 0.0f;
                    else key.text = k[1].get<std::string>();
                    track.keys.push_back(key);
                }
                // Keys may be written in any order. The sort is stable, so keys with equal times
                // keep their written order: times 1, 0, 1 become 0, then the first 1, then the
                // second, which lets a track hold an abrupt step.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const AnimationKey& a, const AnimationKey& b) { return a.time < b.time; });
            } else {
                t.Error("a track needs 'keys': [[time, value], …]");
            }
            // A track without usable keys is still added, empty, next to its error.
            clip.tracks.push_back(std::move(track));
        }
    }
    if (const json* events = r.Find("events")) {
        // The is_array test in the loop condition makes a wrong type skip the loop; the error for
        // it follows below. Events keep the order of the document and are not sorted by time.
        for (size_t i = 0; events->is_array() && i < events->size(); ++i) {
            Reader e((*events)[i], where + ".events[" + std::to_string(i) + "]", parent.errors());
            AnimationEvent ev;
            ev.time = e.Number("time", 0.0f);
            ev.function = e.String("function");
            ev.parameter = e.String("parameter");
            clip.events.push_back(std::move(ev));
        }
        if (!events->is_array()) r.Error("'events' must be a list");
    }
    return clip;
}

// A missing "clips" key gives an empty list without an error. UIAnimation and UIAnimator sections
// share this reader.
std::vector<AnimationClip> ReadClips(Reader& r, const std::string& where) {
    std::vector<AnimationClip> out;
    const json* clips = r.Find("clips");
    if (!clips) return out;
    if (!clips->is_array()) {
        r.Error("'clips' must be a list");
        return out;
    }
    for (size_t i = 0; i < clips->size(); ++i)
        out.push_back(ReadClip(r, (*clips)[i], where + ".clips[" + std::to_string(i) + "]"));
    return out;
}

// The kind selects the component class and how "from" and "to" are read; the timing fields are
// then set through the common UITweener pointer. An unknown kind is reported and becomes an alpha
// tween, so `t` is set on every path.
void ReadTween(Reader& node, const json& j, size_t index, GameObject& o) {
    Reader r(j, node.where() + ".tweens[" + std::to_string(index) + "]", node.errors());
    const int kind = r.Choice("kind", {"color", "alpha", "position", "scale"}, 1);
    UITweener* t = nullptr;
    switch (kind) {
        case 0: {
            auto* c = o.AddComponent<TweenColor>();
            c->from = r.Col("from", c->from);
            c->to = r.Col("to", c->to);
            t = c;
            break;
        }
        case 1: {
            auto* a = o.AddComponent<TweenAlpha>();
            a->from = r.Number("from", 1.0f);
            a->to = r.Number("to", 1.0f);
            t = a;
            break;
        }
        case 2: {
            auto* p = o.AddComponent<TweenPosition>();
            // Both ends default to the object's position, so "pos" must have been read already.
            // With pos [0, 100] and just "from": [0, 300], the object moves from 300 to its own
            // place at 100.
            p->from = r.V3("from", o.localPosition, false);
            p->to = r.V3("to", o.localPosition, false);
            t = p;
            break;
        }
        // Covers index 3, "scale"; Choice returns nothing beyond the four kinds.
        default: {
            auto* s = o.AddComponent<TweenScale>();
            s->from = r.V3("from", Vec3::One(), true);
            s->to = r.V3("to", Vec3::One(), true);
            t = s;
            break;
        }
    }
    t->duration = r.Number("duration", 1.0f);
    t->delay = r.Number("delay", 0.0f);
    t->style = static_cast<UITweener::Style>(r.Choice("style", {"once", "loop", "pingpong"}, 0));
    t->method = static_cast<UITweener::Method>(r.Choice("method", {"linear", "easeIn", "easeOut", "easeInOut"}, 0));
    t->ignoreTimeScale = r.Bool("ignoreTimeScale", true);
    t->SetEnabled(r.Bool("enabled", true));
}

// An empty name or the root's own name gives the root. A plain name is searched at any depth, and
// a name with a slash is first tried as a child of the root. Null means not found, and the callers
// decide whether that is an error.
GameObject* FindByName(GameObject& root, std::string_view name) {
    if (name.empty() || root.name == name) return &root;
    const size_t slash = name.find('/');
    if (slash == std::string_view::npos) return root.FindDeep(name);
    if (GameObject* o = root.FindChild(name)) return o;
    // "a/b": b under the first object named a anywhere below the root.
    GameObject* first = root.FindDeep(name.substr(0, slash));
    // Just the first object with the leading name is tried: if two are called "Row" and the second
    // alone holds "Icon", "Row/Icon" gives null.
    return first ? first->FindChild(name.substr(slash + 1)) : nullptr;
}

// Declared ahead because ReadNode and BuildNode call each other to walk down the children.
void BuildNode(const json& j, GameObject* parent, GameObject*& out, BuildContext& ctx, const std::string& path);

// The order of the sections matters. The position comes first because pixelPerfect rounds it and
// position tweens start from it; "collider" comes before "button" and "scroll", which add a
// collider if the node has none; children come last.
void ReadNode(Reader& r, GameObject& o, BuildContext& ctx, const std::string& path) {
    o.localPosition = r.V3("pos", {}, false);
    o.localScale = r.V3("scale", Vec3::One(), true);
    if (!r.Bool("active", true)) o.SetActive(false);

    if (const json* p = r.Find("panel")) ReadPanel(r, *p, *o.AddComponent<UIPanel>());

    UIWidget* widget = nullptr;
    int widgets = 0;
    if (const json* s = r.Find("sprite")) {
        auto* w = o.AddComponent<UISprite>();
        widget = w;
        ++widgets;
        ReadSprite(r, *s, *w);
    }
    if (const json* l = r.Find("label")) {
        auto* w = o.AddComponent<UILabel>();
        widget = w;
        ++widgets;
        ReadLabel(r, *l, *w);
    }
    if (const json* t = r.Find("texture")) {
        auto* w = o.AddComponent<UITexture>();
        widget = w;
        ++widgets;
        ReadTexture(r, *t, *w);
    }
    // The surplus widgets stay on the object and this only reports them. `widget` is the last one
    // read, so with a sprite and a label the size, depth and colour below go to the label.
    if (widgets > 1) r.Error("a node carries at most one of sprite, label and texture");
    if (widget) {
        // A size other than 100 by 100 was set before this point, for instance by pixelPerfect,
        // and serves as the default. A 64 by 32 picture keeps its size when the node gives none,
        // while a written "size" replaces it.
        const bool pixelPerfectSized = widget->size.x != 100.0f || widget->size.y != 100.0f;
        widget->size = r.V2("size", pixelPerfectSized ? widget->size : Vec2{100.0f, 100.0f}, 0, kMaxLength);
        if (const json* pv = r.Find("pivot")) widget->pivot = PivotFromName(r, *pv);
        widget->depth = r.Int("depth", 0);
        widget->color = r.Col("color", widget->color);
        // Read after the colour so that it replaces the colour's own alpha: "#ff000080" with
        // "alpha": 1 ends at 1, and without "alpha" stays at 128/255.
        widget->color.a = r.Number("alpha", widget->color.a);
    } else {
        for (const char* k : {"size", "pivot", "depth", "color", "alpha"})
            if (r.Find(k)) r.Error(std::string("'") + k + "' needs a sprite, label or texture");
    }

    if (const json* c = r.Find("collider")) {
        auto* col = o.AddComponent<UICollider>();
        // An object sets size and centre, true leaves the component's defaults, and false adds the
        // component but disables it. A value of another type is reported, with the component
        // already in place.
        if (c->is_object()) {
            Reader cr(*c, r.where() + ".collider", ctx.errors);
            col->size = cr.V2("size", {}, 0, kMaxLength);
            col->center = cr.V2("center", {}, -kMaxLength, kMaxLength);
        } else if (c->is_boolean()) {
            col->SetEnabled(c->get<bool>());
        } else {
            r.Error("'collider' must be true, false or {size, center}");
        }
    }
    if (const json* b = r.Find("button")) {
        Reader br(*b, r.where() + ".button", ctx.errors);
        auto* btn = o.AddComponent<UIButton>();
        btn->pressedSprite = br.String("pressedSprite");
        btn->disabledSprite = br.String("disabledSprite");
        btn->pressedColor = br.Col("pressedColor", btn->pressedColor);
        btn->disabledColor = br.Col("disabledColor", btn->disabledColor);
        btn->pressedScale = br.Number("pressedScale", btn->pressedScale);
        const bool enabled = br.Bool("enabled", true);
        const bool hit = br.Bool("hitVolume", true);
        // A collider declared by the node keeps its own size; otherwise a default one is added. It
        // is in place before the two setters below run.
        if (!o.GetComponent<UICollider>()) o.AddComponent<UICollider>();
        btn->SetEnabled(enabled);
        btn->SetHitVolume(hit);
    }
    if (const json* a = r.Find("anchor")) {
        Reader ar(*a, r.where() + ".anchor", ctx.errors);
        auto* an = o.AddComponent<UIAnchor>();
        an->side = static_cast<UIAnchor::Side>(ar.Choice(
            "side", {"bottomLeft", "left", "topLeft", "top", "topRight", "right", "bottomRight", "bottom", "center"}, 8));
        an->container = static_cast<UIAnchor::Container>(ar.Choice("container", {"screen", "safeArea"}, 0));
        an->pixelOffset = ar.V2("offset", {});
        const int stretch = ar.Choice("stretch", {"none", "width", "height", "both", "cover"}, 0);
        // "both" (3) sets the two flags together, while "cover" (4) sets neither and uses its own
        // flag.
        an->stretchWidth = stretch == 1 || stretch == 3;
        an->stretchHeight = stretch == 2 || stretch == 3;
        an->cover = stretch == 4;
        an->stretchInset = ar.V2("inset", {});
        // Either corner is enough to switch to the anchor rectangle, and the missing one defaults
        // to the full area: "min": [0.5, 0] alone gives {0.5, 0} to {1, 1}, the right half.
        if (a->is_object() && (a->contains("min") || a->contains("max"))) {
            an->useAnchorRect = true;
            an->anchorMin = ar.V2("min", {0, 0});
            an->anchorMax = ar.V2("max", {1, 1});
        }
    }
    if (const json* p = r.Find("progress")) {
        Reader pr(*p, r.where() + ".progress", ctx.errors);
        auto* bar = o.AddComponent<UIProgressBar>();
        const float value = pr.Number("value", 1.0f);
        const std::string fg = pr.String("foreground");
        // The fixup runs after this function and its Readers are gone, so it captures copies of
        // the texts and a ComponentRef, which it checks for null before use.
        ComponentRef<UIProgressBar> ref(bar);
        const std::string where = r.where();
        ctx.fixups.push_back([ref, fg, value, where, &ctx](GameObject& root) {
            UIProgressBar* b = ref.get();
            if (!b) return;
            // No "foreground" means the widget on the bar's own node. An object that is found but
            // carries no widget counts as missing too.
            GameObject* f = fg.empty() ? &b->gameObject() : FindByName(root, fg);
            b->foreground = f ? f->GetComponent<UIWidget>() : nullptr;
            if (!b->foreground) ctx.errors.push_back(where + ".progress: no widget '" + fg + "' for the foreground");
            // Set after the foreground is resolved, and also when none was found.
            b->SetValue(value);
        });
    }
    if (const json* g = r.Find("grid")) {
        Reader gr(*g, r.where() + ".grid", ctx.errors);
        auto* grid = o.AddComponent<UIGrid>();
        grid->arrangement = static_cast<UIGrid::Arrangement>(gr.Choice("arrangement", {"horizontal", "vertical"}, 0));
        // A single number gives square cells. Negative sizes are within the limits.
        const Vec2 cell = gr.V2("cell", {grid->cellWidth, grid->cellHeight}, -kMaxLength, kMaxLength);
        grid->cellWidth = cell.x;
        grid->cellHeight = cell.y;
        grid->maxPerLine = gr.Int("maxPerLine", 0, 0, kMaxCount);
        grid->hideInactive = gr.Bool("hideInactive", true);
        grid->centered = gr.Bool("centered", true);
    }
    if (const json* s = r.Find("scroll")) {
        Reader sr(*s, r.where() + ".scroll", ctx.errors);
        auto* sv = o.AddComponent<UIScrollView>();
        sv->movement = static_cast<UIScrollView::Movement>(sr.Choice("movement", {"horizontal", "vertical"}, 0));
        sv->springStrength = sr.Number("spring", sv->springStrength);
        sv->centerOnChild = sr.Bool("centerOnChild", true);
        const std::string content = sr.String("content");
        if (!o.GetComponent<UICollider>()) o.AddComponent<UICollider>();
        ComponentRef<UIScrollView> ref(sv);
        const std::string where = r.where();
        ctx.fixups.push_back([ref, content, where, &ctx](GameObject& root) {
            UIScrollView* v = ref.get();
            // Unlike the progress bar's foreground, an empty "content" is no error and leaves the
            // view's content as it is.
            if (!v || content.empty()) return;
            v->content = FindByName(root, content);
            if (!v->content) ctx.errors.push_back(where + ".scroll: no content object '" + content + "'");
        });
    }
    if (const json* t = r.Find("tweens")) {
        if (!t->is_array()) r.Error("'tweens' must be a list");
        for (size_t i = 0; t->is_array() && i < t->size(); ++i) ReadTween(r, (*t)[i], i, o);
    }
    if (const json* a = r.Find("animation")) {
        Reader ar(*a, r.where() + ".animation", ctx.errors);
        auto* anim = o.AddComponent<UIAnimation>();
        for (AnimationClip& c : ReadClips(ar, ar.where())) anim->AddClip(std::move(c));
        // Read after the clips are added, so the fallback is whatever defaultClip holds by then,
        // and the check below can compare it with the finished clip list.
        anim->defaultClip = ar.String("default", anim->defaultClip);
        anim->playAutomatically = ar.Bool("auto", false);
        anim->ignoreTimeScale = ar.Bool("ignoreTimeScale", false);
        if (!anim->defaultClip.empty() && !anim->clips.count(anim->defaultClip))
            ar.Error("default clip '" + anim->defaultClip + "' is not among the clips");
    }
    if (const json* a = r.Find("animator")) {
        Reader ar(*a, r.where() + ".animator", ctx.errors);
        auto* anim = o.AddComponent<UIAnimator>();
        // Clips are stored by name, so a later clip replaces an earlier one of the same name. The
        // move itself takes place inside the assignment, after c.name has chosen the slot.
        for (AnimationClip& c : ReadClips(ar, ar.where())) anim->clips[c.name] = std::move(c);
        if (const json* states = ar.Find("states"); states && states->is_object()) {
            for (auto it = states->begin(); it != states->end(); ++it) {
                Reader sr(*it, ar.where() + ".states." + it.key(), ctx.errors);
                UIAnimator::State st;
                // The clip defaults to the state's own name, so "idle": {} plays the clip "idle".
                // The clips must be loaded first for the check below; a state whose clip is
                // missing is stored all the same.
                st.clip = sr.String("clip", it.key());
                st.loop = sr.Bool("loop", false);
                st.next = sr.String("next");
                st.speed = sr.Number("speed", 1.0f);
                if (!anim->clips.count(st.clip)) sr.Error("names no clip '" + st.clip + "'");
                anim->states[it.key()] = st;
            }
        } else if (states) {
            ar.Error("'states' must be an object of state names");
        }
        anim->defaultState = ar.String("default");
        anim->ignoreTimeScale = ar.Bool("ignoreTimeScale", false);
        if (!anim->defaultState.empty() && !anim->states.count(anim->defaultState))
            ar.Error("default state '" + anim->defaultState + "' is not among the states");
    }
    if (r.Bool("animationEnd", false)) o.AddComponent<AnimationEnd>();
    if (const json* comps = r.Find("components")) {
        if (!comps->is_array()) r.Error("'components' must be a list");
        for (size_t i = 0; comps->is_array() && i < comps->size(); ++i) {
            const json& c = (*comps)[i];
            const std::string where = r.where() + ".components[" + std::to_string(i) + "]";
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                ctx.errors.push_back(where + ": needs a \"type\"");
                continue;
            }
            const std::string type = c["type"].get<std::string>();
            // An unregistered type is reported and skipped while the rest of the node is still
            // built. Factories run after the built-in sections, so they can find those components
            // on `o`, but the node's children do not exist yet.
            auto f = Factories().find(type);
            if (f == Factories().end()) {
                ctx.errors.push_back(where + ": no component type '" + type + "' is registered");
                continue;
            }
            // The document is constant and shared between instances, so "type" is removed from a
            // copy before the factory sees its settings.
            json config = c;
            config.erase("type");
            if (!f->second(o, config, ctx.errors)) ctx.errors.push_back(where + ": '" + type + "' could not be added");
        }
    }
    if (const json* children = r.Find("children")) {
        if (!children->is_array()) r.Error("'children' must be a list");
        for (size_t i = 0; children->is_array() && i < children->size(); ++i) {
            // The pointer goes unused, since the child is attached through its parent; the out
            // parameter serves Build, which needs the root.
            GameObject* child = nullptr;
            BuildNode((*children)[i], &o, child, ctx, path);
        }
    }
}

// `path` is the chain of names above this node and builds the error prefix, such as
// "Menu:Window/List". A missing name is reported and "?" is used in its place, so the node and its
// children are still built.
void BuildNode(const json& j, GameObject* parent, GameObject*& out, BuildContext& ctx, const std::string& path) {
    std::string name = "?";
    if (j.is_object() && j.contains("name") && j["name"].is_string()) name = j["name"].get<std::string>();
    const std::string here = path.empty() ? name : path + "/" + name;
    Reader r(j, ctx.templateName + ":" + here, ctx.errors);
    r.Ignore("name");
    if (name == "?") r.Error("every node needs a \"name\"");
    out = GameObject::Create(name, parent);
    // Switched off before ReadNode adds the first component. Just the root needs this, since every
    // other node is created below it.
    if (!parent) out->SetActive(false);
    ReadNode(r, *out, ctx, here);
}

std::string Demangled(const char* mangled) {
    int status = 0;
    // __cxa_demangle returns memory from malloc, so the pointer frees it with std::free. If
    // demangling fails, the raw name is returned.
    std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
    return status == 0 && d ? d.get() : mangled;
}
}  // namespace

std::string TemplateBinder::TypeLabel(const std::type_info& type) { return Demangled(type.name()); }

GameObject* TemplateBinder::Find(std::string_view name, bool required) {
    GameObject* o = FindByName(root_, name);
    if (!o && required) Error("missing widget '" + std::string(name) + "'");
    return o;
}

// A missing parent is reported through Find and gives an empty list. Children already marked as
// destroyed are left out.
std::vector<GameObject*> TemplateBinder::Children(std::string_view name) {
    std::vector<GameObject*> out;
    if (GameObject* o = Find(name, true))
        for (GameObject* c : o->children())
            if (!c->IsDestroyed()) out.push_back(c);
    return out;
}

void TemplateBinder::Error(const std::string& message) { errors_.push_back(name_ + ": " + message); }

// A second registration under the same type name replaces the first.
void UITemplates::RegisterComponent(const std::string& type, Factory factory) { Factories()[type] = std::move(factory); }

bool UITemplates::HasComponent(const std::string& type) { return Factories().count(type) != 0; }

GameObject* UITemplates::Build(const json& node, GameObject* parent, const std::string& templateName,
                               std::vector<std::string>& errors) {
    BuildContext ctx{templateName, errors, {}};
    // Built inactive under a holder so that no component wakes before the tree and its bindings
    // are complete; then moved to the real parent and activated as the node says.
    GameObject* root = nullptr;
    BuildNode(node, nullptr, root, ctx, "");
    // Read from the document because the root is inactive by now, whatever the node says. Just a
    // literal false keeps it inactive; a missing or wrongly typed value means active, the same
    // default that ReadNode uses.
    const bool activeWanted = !(node.is_object() && node.contains("active") && node["active"] == false);
    // Runs before binding, so that BindTemplate already sees foregrounds and scroll contents.
    for (auto& fix : ctx.fixups) fix(*root);
    std::vector<Component*> all;
    // The list is gathered before the first BindTemplate call, so components added during binding
    // are not bound in this pass.
    root->GetComponentsInChildren<Component>(all, true);
    TemplateBinder binder(*root, templateName, errors);
    for (Component* c : all)
        if (auto* b = dynamic_cast<ITemplateBindable*>(c)) b->BindTemplate(binder);
    // Activation follows parenting, so the tree becomes active in its final place.
    if (parent) root->SetParent(parent);
    root->SetActive(activeWanted);
    return root;
}

bool UITemplates::Register(const std::string& name, const std::string& jsonText, std::vector<std::string>* errors) {
    // With exceptions turned off, malformed text gives a discarded value, which is no object and
    // so fails the same test as an array or a number.
    auto doc = json::parse(jsonText, nullptr, false);
    if (!doc.is_object()) {
        const std::string why = name + ": the template is not a JSON object";
        if (errors) errors->push_back(why);
        LOG_ERROR("{}", why);
        return false;
    }
    auto shared = std::make_shared<const json>(std::move(doc));
    // Registering a name again replaces its document here and its recipes below.
    Documents()[name] = shared;
    // The recipe holds the document itself, not a lookup by name. Problems are logged on each
    // instantiation, and the tree is returned in spite of them.
    auto recipe = [shared, name](GameObject* parent) -> GameObject* {
        std::vector<std::string> problems;
        GameObject* root = Build(*shared, parent, name, problems);
        for (const std::string& p : problems) LOG_ERROR("template {}", p);
        return root;
    };
    Resources::RegisterTemplate(name, recipe);
    // The same recipe serves both spellings, so "Menu" and "Prefabs/Menu" build the same tree.
    Resources::RegisterTemplate("Prefabs/" + name, recipe);
    return true;
}

int UITemplates::LoadFolder(const std::string& relativeDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(Paths::Content(relativeDir), ec))
        if (e.is_regular_file() && e.path().extension() == ".json") files.push_back(e.path());
    // If the folder cannot be opened the iterator equals the end, the loop body is skipped, and
    // the error code is examined here.
    if (ec) {
        LOG_ERROR("templates: cannot read '{}': {}", Paths::Content(relativeDir), ec.message());
        return 0;
    }
    // Directory order is unspecified, so sorting makes the order of registration the same on each
    // run.
    std::sort(files.begin(), files.end());
    int count = 0;
    for (const fs::path& f : files) {
        auto text = Resources::ReadText(relativeDir + "/" + f.filename().string());
        // The template takes the file name without its extension, so "Menu.json" becomes "Menu".
        // Files that cannot be read or parsed are not counted.
        if (text && Register(f.stem().string(), *text)) ++count;
    }
    LOG_INFO("templates: {} registered from '{}'", count, relativeDir);
    return count;
}

std::vector<std::string> UITemplates::Names() {
    std::vector<std::string> out;
    for (const auto& [name, doc] : Documents()) out.push_back(name);
    return out;
}

// Null is returned just for an unknown name. For a known one the caller gets the tree together
// with its errors, so it has to look at `errors` to tell whether the template was sound.
GameObject* UITemplates::InstantiateChecked(const std::string& name, GameObject* parent, std::vector<std::string>& errors) {
    auto it = Documents().find(name);
    if (it == Documents().end()) {
        errors.push_back(name + ": no such template");
        return nullptr;
    }
    return Build(*it->second, parent, name, errors);
}

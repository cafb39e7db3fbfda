/*
 * Reads the remote configuration from JSON text, writes it back, and decides whether one dotted
 * version is newer than another. Parsing starts from the record's defaults and overwrites a field
 * only when its key is found and its value is usable, so a partial document still gives a complete
 * record. Values pass through a common text form first, which lets numbers and booleans arrive
 * quoted or bare.
 */
#include "core/VersionCheck.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <vector>

#include "core/Culture.h"
#include "core/KpEnum.h"
#include "engine/Log.h"

namespace {
using nlohmann::json;

// Returns a pointer into the given object, valid only while that document lives; nullptr when no
// key matches.
const json* FindNoCase(const json& obj, std::string_view key) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (kp::EqualsNoCase(it.key(), key)) return &*it;
    return nullptr;
}

std::optional<std::string> Text(const json* v) {
    if (!v) return std::nullopt;
    if (v->is_string()) return v->get<std::string>();
    // A bare 600 becomes "600" and a bare true becomes "true", the same as their quoted forms.
    // Arrays, objects and null count as absent.
    if (v->is_number() || v->is_boolean()) return v->dump();
    return std::nullopt;
}
}  // namespace

std::optional<VersionCheck> VersionCheck::Parse(const std::string& jsonText) {
    // With exceptions turned off, malformed text yields a discarded value, which then fails the
    // object test.
    const json doc = json::parse(jsonText, nullptr, false);
    if (!doc.is_object()) return std::nullopt;
    VersionCheck v;
    if (auto t = Text(FindNoCase(doc, "Ad_Frequency"))) v.Ad_Frequency = *t;
    if (auto t = Text(FindNoCase(doc, "Shop_Ad_Time")))
        if (auto n = ShopAdTimeOf(*t)) v.Shop_Ad_Time = *n;
    if (auto t = Text(FindNoCase(doc, "Android_version_key"))) v.Android_version_key = *t;
    if (auto t = Text(FindNoCase(doc, "IOS_version_key"))) v.IOS_version_key = *t;
    if (auto t = Text(FindNoCase(doc, "FORCE_UPDATE_AOS"))) v.FORCE_UPDATE_AOS = *t == "true" || *t == "True";
    if (auto t = Text(FindNoCase(doc, "FORCE_UPDATE_IOS"))) v.FORCE_UPDATE_IOS = *t == "true" || *t == "True";
    return v;
}

std::optional<int32_t> VersionCheck::ShopAdTimeOf(const std::string& text) {
    auto n = Culture::ParseInteger(text);
    // The range is checked before narrowing to 32 bits; 0 and 604800 are both accepted.
    if (n && *n >= 0 && *n <= kMaxShopAdTime) return static_cast<int32_t>(*n);
    LOG_WARN("remote configuration: Shop_Ad_Time '{}' is no cool-down of 0 to {} s; ignored", text.substr(0, 40),
             kMaxShopAdTime);
    return std::nullopt;
}

std::string VersionCheck::ToJsonText() const {
    // The ordered type keeps insertion order, where plain json would sort the keys.
    nlohmann::ordered_json j;
    j["Ad_Frequency"] = Ad_Frequency;
    j["Shop_Ad_Time"] = Shop_Ad_Time;
    j["Android_version_key"] = Android_version_key;
    j["IOS_version_key"] = IOS_version_key;
    j["FORCE_UPDATE_AOS"] = FORCE_UPDATE_AOS;
    j["FORCE_UPDATE_IOS"] = FORCE_UPDATE_IOS;
    return j.dump();
}

const char* VersionCheck::AppVersion() { return SKYHOP_VERSION; }

namespace {
// Empty pieces are kept: "1..2" gives "1", "" and "2", and an empty text gives one empty piece.
std::vector<std::string> SplitDots(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}
}  // namespace

bool VersionCheck::IsNewer(const std::string& server, const std::string& app) {
    const auto a = SplitDots(server), b = SplitDots(app);
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        auto x = Culture::ParseInteger(a[i]), y = Culture::ParseInteger(b[i]);
        if (!x || !y) return false;
        // The first differing component decides: "1.10.0" is newer than "1.9.5" because 10 > 9 as
        // numbers, though not as text.
        if (*x != *y) return *x > *y;
    }
    // All shared components were equal, so "1.2.1" does not count as newer than "1.2".
    return false;
}

/*
 * Parses JSON answer bodies into typed values and holds the readers for typed document fields. The
 * public readers start from ObjectOf, directly or through ListOf, then take members with StringOf
 * and CountOf, which check the type before converting. One `why` string is handed down the whole
 * chain; it is written on failure, and reading stops there, so it names the first fault found.
 * FieldText and FieldTimestamp work later, on single fields of a document already accepted, and
 * report failure by nullopt alone.
 */
#include "services/ServicesAnswer.h"

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "core/KpCipher.h"
#include "core/KpJson.h"

using nlohmann::json;

namespace {
std::optional<json> ObjectOf(std::string_view body, std::string& why) {
    // The last argument turns exceptions off: malformed or empty text yields a discarded value,
    // which the next test catches.
    json j = json::parse(body.begin(), body.end(), nullptr, false);
    if (j.is_discarded()) {
        why = "not JSON";
        return std::nullopt;
    }
    // A bare array or number is valid JSON too, but the member lookups that follow need an object.
    if (!j.is_object()) {
        why = "not a JSON object";
        return std::nullopt;
    }
    return j;
}

// The result points into `obj`, so the parsed body must outlive its use; ListOf keeps `j` alive
// through its loop for this reason.
const json* Member(const json& obj, const char* key) {
    auto it = obj.find(key);
    return it == obj.end() ? nullptr : &*it;
}

// A string member; absent reads as `fallback` when one is given, else as a fault.
std::optional<std::string> StringOf(const json& obj, const char* key, std::string& why,
                                    std::optional<std::string> fallback = std::nullopt) {
    const json* v = Member(obj, key);
    // The fallback covers an absent member only. One that is present as null or a number is still
    // a fault.
    if (!v && fallback) return fallback;
    if (!v || !v->is_string()) {
        why = std::string("'") + key + (v ? "' is not a string" : "' is missing");
        return std::nullopt;
    }
    return v->get<std::string>();
}

// An integer member in [0, int64 max]; a float (1e300, 1.5) is a fault, not a rounding.
std::optional<int64_t> CountOf(const json& obj, const char* key, std::string& why) {
    const json* v = Member(obj, key);
    // The parser stores non-negative integers as unsigned, so this is the usual path.
    // 9223372036854775807 passes; 9223372036854775808 fits uint64 but not the result type and is
    // refused.
    if (v && v->is_number_unsigned() &&
        v->get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
        return static_cast<int64_t>(v->get<uint64_t>());
    // is_number_integer also holds for unsigned numbers, which were decided above, hence the
    // exclusion. A parsed -1 gets here and fails the sign test.
    if (v && v->is_number_integer() && !v->is_number_unsigned() && v->get<int64_t>() >= 0) return v->get<int64_t>();
    why = std::string("'") + key + (v ? "' is not a count" : "' is missing");
    return std::nullopt;
}

std::optional<SavedGameHandle> MetadataOf(const json& j, std::string& why) {
    if (!j.is_object()) {
        why = "a saved game is not an object";
        return std::nullopt;
    }
    // Each read runs only if the one before succeeded, so `why` keeps the first fault and testing
    // `size` at the end covers all four.
    auto name = StringOf(j, "name", why);
    auto playTime = name ? CountOf(j, "play_time_ms", why) : std::nullopt;
    auto modified = playTime ? StringOf(j, "modified", why) : std::nullopt;
    auto size = modified ? CountOf(j, "size", why) : std::nullopt;
    if (!size) return std::nullopt;
    SavedGameHandle h;
    h.exists = true;
    h.name = std::move(*name);
    h.playTimeMs = *playTime;
    h.modified = std::move(*modified);
    h.size = *size;
    return h;
}

std::optional<StoreDocument> DocumentOf(const json& j, std::string& why) {
    if (!j.is_object()) {
        why = "a document is not an object";
        return std::nullopt;
    }
    auto id = StringOf(j, "id", why);
    if (!id) return std::nullopt;
    const json* fields = Member(j, "fields");
    // An empty object is accepted here; whether the needed fields are present is for the reader of
    // the document, such as RankingManager::RowOf, to decide.
    if (!fields || !fields->is_object()) {
        why = fields ? "'fields' is not an object" : "'fields' is missing";
        return std::nullopt;
    }
    StoreDocument d;
    d.id = std::move(*id);
    d.fields = *fields;  // each field's type is checked where it is read
    return d;
}

// The list under `key`, each item read with `item`; one item that does not read spoils the list.
template <typename Item>
auto ListOf(std::string_view body, const char* key, Item item, std::string& why)
    -> std::optional<std::vector<typename decltype(item(json{}, why))::value_type>> {
    auto j = ObjectOf(body, why);
    if (!j) return std::nullopt;
    const json* v = Member(*j, key);
    if (!v || !v->is_array()) {
        why = std::string("'") + key + (v ? "' is not a list" : "' is missing");
        return std::nullopt;
    }
    std::vector<typename decltype(item(json{}, why))::value_type> list;
    for (const json& e : *v) {
        // `item` writes its own reason into `why`. An empty array never gets here and gives an
        // empty list, which differs from nullopt.
        auto read = item(e, why);
        if (!read) return std::nullopt;
        list.push_back(std::move(*read));
    }
    return list;
}
}  // namespace

std::optional<std::string> ServicesAnswer::HealthStatus(std::string_view body, std::string& why) {
    auto j = ObjectOf(body, why);
    // The text is passed on without being compared, so a status other than "ok" still counts as a
    // successful read.
    return j ? StringOf(*j, "status", why) : std::nullopt;
}

std::optional<ServicesAnswer::SignIn> ServicesAnswer::ReadSignIn(std::string_view body, std::string& why) {
    auto j = ObjectOf(body, why);
    if (!j) return std::nullopt;
    SignIn s;
    auto token = StringOf(*j, "token", why);
    auto player = token ? StringOf(*j, "player_id", why) : std::nullopt;
    if (!player) return std::nullopt;
    // StringOf lets an empty string through, so emptiness needs its own test.
    if (token->empty() || player->empty()) {
        why = "an empty token or player id";
        return std::nullopt;
    }
    // The id is copied as the fallback here, before it is moved into the result below.
    auto name = StringOf(*j, "display_name", why, *player);
    if (!name) return std::nullopt;
    // No secret is a valid answer and leaves deviceSecret unset, but one that is not a string
    // fails the whole sign-in.
    if (Member(*j, "device_secret")) {
        s.deviceSecret = StringOf(*j, "device_secret", why);
        if (!s.deviceSecret) return std::nullopt;
    }
    s.token = std::move(*token);
    s.playerId = std::move(*player);
    s.displayName = std::move(*name);
    return s;
}

std::optional<LinkCode> ServicesAnswer::ReadLinkCode(std::string_view body, std::string& why) {
    auto j = ObjectOf(body, why);
    if (!j) return std::nullopt;
    auto code = StringOf(*j, "code", why);
    if (!code) return std::nullopt;
    LinkCode c{std::move(*code), 0};
    // 300 is taken as it stands; -5 or 1.5 fails the whole answer instead of falling back to 0.
    if (Member(*j, "valid_seconds")) {
        auto seconds = CountOf(*j, "valid_seconds", why);
        if (!seconds) return std::nullopt;
        c.validSeconds = *seconds;
    }
    return c;
}

std::optional<SavedGameHandle> ServicesAnswer::ReadSavedGame(std::string_view body, std::string& why) {
    auto j = ObjectOf(body, why);
    if (!j) return std::nullopt;
    auto h = MetadataOf(*j, why);
    auto text = h ? StringOf(*j, "data", why) : std::nullopt;
    if (!text) return std::nullopt;
    // Metadata and bytes share one object, so the handle is completed only once the text has
    // decoded.
    auto bytes = KpCipher::Base64Decode(*text);
    if (!bytes) {
        why = "'data' is not Base64";
        return std::nullopt;
    }
    h->data = std::move(*bytes);
    return h;
}

std::optional<std::vector<SavedGameHandle>> ServicesAnswer::ReadSaveList(std::string_view body, std::string& why) {
    return ListOf(body, "saves", MetadataOf, why);
}

std::optional<StoreDocument> ServicesAnswer::ReadDocument(std::string_view body, std::string& why) {
    auto j = ObjectOf(body, why);
    return j ? DocumentOf(*j, why) : std::nullopt;
}

std::optional<std::vector<StoreDocument>> ServicesAnswer::ReadDocumentList(std::string_view body, std::string& why) {
    return ListOf(body, "documents", DocumentOf, why);
}

// The typed-field readers of OnlineServices are answer readers too; they live with the others.
std::optional<std::string> OnlineServices::FieldText(const json& typed) {
    // The key naming the type is not looked at: {"integer": 7} and {"string": "7"} both give "7".
    if (!typed.is_object() || typed.size() != 1) return std::nullopt;
    const json& v = typed.begin().value();
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());  // beyond int64: readers refuse it
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    // Floats, null, lists and nested objects have no text form here.
    return std::nullopt;
}

std::optional<DateTime> OnlineServices::FieldTimestamp(const json& typed) {
    // The order matters: operator[] on a const object requires the key to exist, so `contains`
    // must be tested first.
    if (!typed.is_object() || typed.size() != 1 || !typed.contains("timestamp") || !typed["timestamp"].is_string())
        return std::nullopt;
    auto when = kp::ParseIsoDate(typed["timestamp"].get<std::string>());
    if (!when) return std::nullopt;
    return when->ToUniversalTime();
}

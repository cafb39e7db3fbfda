/*
 * Turns one request into one answer for the game's online service: sign-in, saves, scores, run
 * uploads, ranking documents and events. Handle wraps Dispatch, which limits by address, finds the
 * row in Routes, checks the body size, token and access, and then calls the handler; what a
 * handler throws becomes a 500 or 503. Handlers check names and bodies first and touch the store
 * afterwards. Token checks lean on two short-lived memories, of token generations and of device
 * owners, so a handler that changes either in the store has to update the memory too. Ranking
 * reads pass through CachedTop, which shares renderings between callers.
 */
#include "Api.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "Crypto.h"
#include "Timestamp.h"
#include "core/KpCipher.h"
#include "core/KpJson.h"
#include "core/LinkCodeText.h"
#include "core/VersionCheck.h"
#include "engine/Utf8.h"
#include "engine/platform/FileText.h"
#include "gameplay/RunSeed.h"
#include "tables/TableContext_Data.h"

using nlohmann::json;

// Dispatch starts with an anonymous caller and replaces it when a presented token passes
// Authenticate. The three fields below are filled for a Player alone. For an Admin they stay empty
// or 0, so a handler open to both has to look at kind before it compares playerId with anything.
struct Api::Caller {
    enum class Kind { Anonymous, Player, Admin } kind = Kind::Anonymous;
    std::string playerId;
    int64_t generation = 0;
    std::string deviceId;  // the device the player's token was issued to
};

// Who may call a route: anyone, a signed-in player, or the operator (an admin token). Routes
// open to players also accept the admin where they make sense (documents).
enum class Access { Public, Player, PlayerOrAdmin };

// One row of the table in Routes. The handler receives one argument for each ":x" segment and
// indexes args without checking its size, so a change to a pattern has to go together with a
// change to its handler.
struct Api::Route {
    const char* method;
    std::vector<std::string> pattern;  // ":x" matches one segment, passed to the handler in order
    Access access;
    // In bytes. 0 means the route takes no body at all: Dispatch answers 413 to a single byte.
    size_t maxBody;
    ApiResponse (Api::*handler)(const ApiRequest&, const Caller&, const std::vector<std::string>&);
};

namespace {
// Counted as the JSON parser reports it to ParseBody: 0 for the outermost object, 1 for its
// members, one more for each object or array around a value. A value at depth 8 passes, one at
// depth 9 is refused.
constexpr size_t kMaxJsonDepth = 8;
// In bytes, for one string value of an ordinary body. SubmitRun and CommitSave pass their whole
// body limit instead, because a replay or a saved game arrives as one long Base64 string.
constexpr size_t kMaxJsonString = 4096;
// 18262 days of 86,400,000 ms after the start of 1970. PostEvents uses the same bound as the
// earliest time an event may carry.
constexpr int64_t kMinRankDateMs = 1577836800000LL;  // 2020-01-01: no earlier report can exist
constexpr int64_t kDayMs = 24 * 3600 * 1000LL;

// The json type keeps members sorted by key, so the order in which a caller lists them has no
// effect on the text. AppendRankDocument and TopScoresText depend on that order when they write
// the same shapes by hand.
ApiResponse Json(int status, const json& body) {
    // Replace rather than throw: an answer must never fail on a byte of the caller's text.
    return {status, body.dump(-1, ' ', false, json::error_handler_t::replace), {}};
}

// The one shape of a refusal: {"error":{"code":…,"message":…}}. The code is a fixed word a client
// can branch on; the message is text for people. SubmissionJson nests the same two members for a
// refused run.
ApiResponse Error(int status, const std::string& code, const std::string& message) {
    return Json(status, {{"error", {{"code", code}, {"message", message}}}});
}

// At most `maxBytes` of UTF-8 text, never cutting a character in two.
std::string CutText(const std::string& text, size_t maxBytes) {
    // From here on the text is longer than maxBytes, so text[end] below is a real byte even at the
    // first step.
    if (text.size() <= maxBytes) return text;
    // Steps back while the first byte left out is a UTF-8 continuation byte (10xxxxxx). For "aé"
    // (61 C3 A9) and a limit of 2, text[2] is A9, so end moves to 1; text[1] is C3, a lead byte,
    // and the result is "a".
    size_t end = maxBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// Parses a body with depth and string-length limits; nullopt for anything else. A key given twice
// in one object is refused: which of the two a reader keeps differs between parsers.
std::optional<json> ParseBody(const std::string& body, size_t maxString) {
    try {
        // A stack with one set of names for each object still open. Arrays push nothing, so back()
        // is the innermost object, and the same key may appear again in a sibling or nested
        // object.
        std::vector<std::set<std::string>> keys;
        // The callback runs while the text is being read, so a limit that is broken stops the
        // parse at that point instead of after the whole tree is built. Its exceptions and the
        // parser's own end in the same catch below.
        json parsed = json::parse(body, [&](int depth, json::parse_event_t event, json& value) {
            if (static_cast<size_t>(depth) > kMaxJsonDepth) throw std::out_of_range("too deep");
            if (event == json::parse_event_t::object_start) keys.emplace_back();
            if (event == json::parse_event_t::object_end) keys.pop_back();
            if (event == json::parse_event_t::key && !keys.back().insert(value.get<std::string>()).second)
                throw std::out_of_range("duplicate key");
            if (event == json::parse_event_t::value && value.is_string() &&
                value.get_ref<const std::string&>().size() > maxString)
                throw std::out_of_range("string too long");
            // False would make the parser drop the value silently and go on; a body is taken whole
            // or refused.
            return true;
        });
        // Callers use find, contains and [] with a name on the result without checking its type,
        // so a bare array, number or string is refused here.
        if (!parsed.is_object()) return std::nullopt;
        return parsed;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// An integer member within [lo, hi]; nullopt when absent, of another type or out of range.
std::optional<int64_t> IntField(const json& object, const char* name, int64_t lo, int64_t hi) {
    auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    int64_t v = 0;
    // The unsigned case has to come first: the library stores non-negative literals as unsigned,
    // and is_number_integer is true for those as well. Without the check against INT64_MAX,
    // 9223372036854775808 would turn negative in the cast. A literal with a fraction, such as 5.0,
    // is neither kind and is refused.
    if (it->is_number_unsigned()) {
        if (it->get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
        v = static_cast<int64_t>(it->get<uint64_t>());
    } else if (it->is_number_integer()) {
        v = it->get<int64_t>();
    } else {
        return std::nullopt;
    }
    if (v < lo || v > hi) return std::nullopt;
    return v;
}

// An absent member and one of another type both give nullopt. ReadDevice, which must tell them
// apart, asks contains as well.
std::optional<std::string> StringField(const json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Names of ASCII letters, digits and a few marks, of a bounded length (checked by hand: a regular
// expression cost more than the rest of a small request's checks).
struct NamePattern {
    // The non-alphanumeric characters allowed, as a C string that Matches searches with strchr.
    const char* marks;
    // Both ends inclusive, in bytes, which here equals characters because Matches admits nothing
    // but ASCII.
    size_t min, max;
};
bool Matches(const std::string& text, const NamePattern& pattern) {
    if (text.size() < pattern.min || text.size() > pattern.max) return false;
    for (const char c : text) {
        const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        // strchr also finds the terminating zero of marks, so a NUL byte in the text would pass as
        // a mark without the test before it.
        if (!alnum && (c == '\0' || !std::strchr(pattern.marks, c))) return false;
    }
    return true;
}

// Shared by player, document and device ids. ReadDevice raises the minimum to 8 for a device that
// signs in.
const NamePattern kIdPattern{"_.:-", 1, 128};
const NamePattern kSaveName{"_.-", 1, 64};

// A slot name is a name, not a path step: "." and ".." (or any name of dots alone) are refused.
bool IsSaveName(const std::string& name) {
    // "..a" and ".save" pass, "..." does not: one character other than a dot is enough.
    return Matches(name, kSaveName) && name.find_first_not_of('.') != std::string::npos;
}
const NamePattern kFieldName{"_", 1, 64};

// Code points of valid UTF-8 text, or nullopt when it holds malformed bytes or control characters.
std::optional<size_t> PrintableLength(const std::string& text) {
    // Empty text gives 0, which is a value and not nullopt. NormalizeVersionFields therefore
    // accepts an empty string, while CleanNick refuses one by its own test that something shows.
    size_t count = 0;
    for (size_t i = 0; i < text.size();) {
        size_t start = i;
        char32_t cp = utf8::NextCodePoint(text, i);
        // The decoder's replacement value stands for malformed bytes, but U+FFFD can also be
        // written in the text properly, as EF BF BD. Comparing the bytes at the start of the
        // character tells the two apart, so only the malformed case is refused.
        if (cp == utf8::kReplacement && text.compare(start, 3, "\xEF\xBF\xBD") != 0) return std::nullopt;
        if (cp < 0x20 || cp == 0x7F) return std::nullopt;
        ++count;
    }
    return count;
}

// Characters a shown name may not hold: C1 controls, bidirectional overrides and isolates (they
// turn the rest of a ranking row around), line and paragraph separators, the byte-order mark and
// the noncharacters.
bool RefusedInName(char32_t cp) {
    // The last test catches the two final code points of every plane: 0x1FFFE and 0x1FFFF both
    // give 0xFFFE under the mask, as 0xFFFE and 0xFFFF do.
    return (cp >= 0x80 && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) || (cp >= 0x2066 && cp <= 0x2069) ||
           cp == 0x2028 || cp == 0x2029 || cp == 0xFEFF || (cp >= 0xFDD0 && cp <= 0xFDEF) ||
           (cp & 0xFFFE) == 0xFFFE;
}

// Spaces and characters that draw nothing: a name of these alone shows as a blank row.
bool Invisible(char32_t cp) {
    // Unlike the set in RefusedInName, these may stand inside a name, as a space or a zero-width
    // joiner within an emoji does. CleanNick just does not count them as something that shows.
    return cp == 0x20 || cp == 0xA0 || cp == 0x1680 || (cp >= 0x2000 && cp <= 0x200F) || cp == 0x202F ||
           cp == 0x205F || cp == 0x2060 || cp == 0x3000 || cp == 0x180E || cp == 0x115F || cp == 0x1160 ||
           cp == 0x3164 || cp == 0xFFA0;
}

// A display name as stored: trimmed of spaces at both ends, then 1 to 32 printable characters of
// which at least one shows. nullopt when it does not pass.
std::optional<std::string> CleanNick(const std::string& raw) {
    // Runs first so that the decoding loop below meets no malformed bytes or control characters.
    // Its count is not used, since the limit of 32 applies after trimming.
    auto length = PrintableLength(raw);
    if (!length) return std::nullopt;
    // The byte offsets let the trimmed name be cut out of the original text without encoding it
    // again.
    std::vector<std::pair<size_t, char32_t>> points;  // byte offset, code point
    for (size_t i = 0; i < raw.size();) {
        size_t start = i;
        points.emplace_back(start, utf8::NextCodePoint(raw, i));
    }
    // The kept characters are points[first] up to but not including points[last]. For " Ann "
    // there are five points; trimming leaves first = 1 and last = 4, and the cut runs from byte 1
    // to byte 4.
    size_t first = 0, last = points.size();
    // Narrower than Invisible: zero-width characters at the ends are not trimmed and count towards
    // the 32.
    auto space = [](char32_t cp) { return cp == 0x20 || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200A); };
    while (first < last && space(points[first].second)) ++first;
    while (last > first && space(points[last - 1].second)) --last;
    bool shows = false;
    for (size_t k = first; k < last; ++k) {
        if (RefusedInName(points[k].second)) return std::nullopt;
        shows = shows || !Invisible(points[k].second);
    }
    // The length counts code points, so 32 three-byte characters, 96 bytes in all, still pass. A
    // name that was trimmed away completely has first == last and shows still false; it returns
    // here, before points[first] is read past the end.
    if (!shows || last - first > 32) return std::nullopt;
    // When nothing was trimmed at the end there is no points[last], and the cut runs to the end of
    // the text.
    size_t from = points[first].first, to = last < points.size() ? points[last].first : raw.size();
    return raw.substr(from, to - from);
}

// A typed field value: exactly one of {"string"}, {"integer"}, {"timestamp"}, {"boolean"}.
struct TypedValue {
    std::string type;
    json value;
};
// A "timestamp" is accepted only if ParseTimestamp can read it, which is why ReadRank dereferences
// a second parse of the same text without a check. Callers may likewise rely on the value having
// the JSON type its tag names.
std::optional<TypedValue> ReadTyped(const json& v) {
    if (!v.is_object() || v.size() != 1) return std::nullopt;
    auto only = v.begin();  // the one member
    const std::string& type = only.key();
    const json& value = only.value();
    if (type == "string" && value.is_string()) return TypedValue{type, value};
    // True for unsigned values too, so the range is still open here: a caller that needs one
    // applies its own, as ReadRank does through IntField.
    if (type == "integer" && (value.is_number_integer())) return TypedValue{type, value};
    if (type == "boolean" && value.is_boolean()) return TypedValue{type, value};
    if (type == "timestamp" && value.is_string() && ParseTimestamp(value.get<std::string>()))
        return TypedValue{type, value};
    return std::nullopt;
}

// The answers read most (the top 100) are written as text directly: the same bytes their json
// objects dump to (members in key order), without building a hundred small objects first.
void AppendJsonString(std::string& out, const std::string& text) {
    // Plain text is printable ASCII without a quote or backslash, which JSON writes unchanged.
    // Anything else, DEL included, goes through the json type, with the same replacing of bad
    // bytes as in Json. Empty text is plain and comes out as two quotes.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F && c != '"' && c != '\\';
    });
    if (!plain) {
        out += json(text).dump(-1, ' ', false, json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

// Appends to out without clearing it, so a list can be built in one string. A new member has to go
// in at its sorted place (Date, Icon, Nick, Score; collection, fields, id), or the text no longer
// equals what a json object would dump to.
void AppendRankDocument(std::string& out, const RankRow& r) {
    out += R"({"collection":"RANK","fields":{"Date":{"timestamp":)";
    AppendJsonString(out, FormatTimestamp(r.dateMs));
    out += R"(},"Icon":{"integer":)";
    out += std::to_string(r.icon);
    out += R"(},"Nick":{"string":)";
    AppendJsonString(out, r.nick);
    out += R"(},"Score":{"integer":)";
    out += std::to_string(r.score);
    out += R"(}},"id":)";
    AppendJsonString(out, r.playerId);
    out += '}';
}

// Shared by the list, open and commit answers, so a slot's description looks the same in all
// three. Play time stays a number of milliseconds, while the modification time becomes timestamp
// text.
json SaveMetaJson(const SaveMeta& m) {
    return {{"name", m.name},
            {"play_time_ms", m.playTimeMs},
            {"modified", FormatTimestamp(m.modifiedMs)},
            {"size", m.size}};
}

// Sets the error and returns the empty result in one step, so a type check in ReadRank stays a
// single return.
std::optional<RankRow> Mistyped(const std::string& name, std::string& error) {
    error = "field " + name + " has the wrong type";
    return std::nullopt;
}

// A RANK body as a row: exactly the four fields, each of its type, with sane values.
std::optional<RankRow> ReadRank(const json& fields, int64_t nowMs, std::string& error) {
    static const std::set<std::string> names = {"Nick", "Score", "Date", "Icon"};
    // With exactly four members, names unique within an object and each name checked against the
    // set below, all four fields are sure to be present when the loop ends. No separate test for a
    // missing field is needed, provided the count and the set change together.
    if (!fields.is_object() || fields.size() != 4) {
        error = "RANK documents hold exactly Nick, Score, Date and Icon";
        return std::nullopt;
    }
    RankRow row;
    for (const auto& [name, raw] : fields.items()) {
        auto typed = ReadTyped(raw);
        if (!names.count(name) || !typed) {
            // A name that is not one of ours may be nearly as long as the body, so what goes back
            // in the message is cut to 64 bytes.
            error = "field " + CutText(name, 64) + " is unknown or mistyped";
            return std::nullopt;
        }
        if (name == "Nick") {
            if (typed->type != "string") return Mistyped(name, error);
            auto nick = CleanNick(typed->value.get<std::string>());
            if (!nick) {
                error = "Nick must be 1 to 32 printable characters, not only spaces";
                return std::nullopt;
            }
            row.nick = *nick;
        } else if (name == "Score" || name == "Icon") {
            if (typed->type != "integer") return Mistyped(name, error);
            // Wrapped in an object of one member so that IntField does the range check, including
            // numbers above INT64_MAX. The upper end is INT32_MAX because the row holds 32-bit
            // values, which makes the narrowing cast below exact.
            auto v = IntField(json{{"v", typed->value}}, "v", 0, INT32_MAX);
            if (!v) {
                error = name + " must be an integer from 0 to 2147483647";
                return std::nullopt;
            }
            (name == "Score" ? row.score : row.icon) = static_cast<int32_t>(*v);
        } else {
            if (typed->type != "timestamp") return Mistyped(name, error);
            row.dateMs = *ParseTimestamp(typed->value.get<std::string>());
            // A day ahead of the server's clock is allowed, so a device whose clock or time zone
            // is somewhat off can still report.
            if (row.dateMs < kMinRankDateMs || row.dateMs > nowMs + kDayMs) {
                error = "Date is out of range";
                return std::nullopt;
            }
        }
    }
    return row;
}

// Milliseconds since 1970 from the system clock, which may be set back while the process runs.
// Health allows for that when it measures the age of its last check.
int64_t WallClockMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}
}  // namespace

std::string RankDocumentText(const RankRow& row) {
    std::string out;
    AppendRankDocument(out, row);
    return out;
}

// No rows give {"documents":[]}.
std::string RankDocumentsText(const std::vector<RankRow>& rows) {
    std::string out = R"({"documents":[)";
    // 160 bytes a row is an estimate that saves most regrowing of the string; a longer row still
    // fits, because the string grows as needed.
    out.reserve(rows.size() * 160 + 16);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (i) out += ',';
        AppendRankDocument(out, rows[i]);
    }
    out += "]}";
    return out;
}

// The rank is the position in rows plus one, so the rows must arrive best first, and equal scores
// still get different ranks. As in AppendRankDocument, members are written in sorted order:
// display_name, player_id, rank, score inside an entry, then entries before leaderboard.
std::string TopScoresText(const std::string& board, const std::vector<ScoreRow>& rows) {
    std::string out = R"({"entries":[)";
    out.reserve(rows.size() * 96 + board.size() + 32);
    for (size_t i = 0; i < rows.size(); ++i) {
        out += i ? R"(,{"display_name":)" : R"({"display_name":)";
        AppendJsonString(out, rows[i].displayName);
        out += R"(,"player_id":)";
        AppendJsonString(out, rows[i].playerId);
        out += R"(,"rank":)";
        out += std::to_string(i + 1);
        out += R"(,"score":)";
        out += std::to_string(rows[i].score);
        out += '}';
    }
    out += R"(],"leaderboard":)";
    AppendJsonString(out, board);
    out += '}';
    return out;
}

// Returns the text that is stored, with members in key order. SetDocument and GetDocument parse it
// back to put it into an answer as an object.
std::optional<std::string> NormalizeVersionFields(const json& fields, std::string& error) {
    if (!fields.is_object() || fields.empty() || fields.size() > 32) {
        error = "a Version document holds 1 to 32 fields";
        return std::nullopt;
    }
    json out = json::object();
    for (const auto& [name, raw] : fields.items()) {
        auto typed = ReadTyped(raw);
        if (!Matches(name, kFieldName) || !typed) {
            error = "field " + CutText(name, 64) + " has a bad name or value";
            return std::nullopt;
        }
        // Besides malformed bytes this refuses control characters, so a text with a line break in
        // it cannot be stored.
        if (typed->type == "string" && !PrintableLength(typed->value.get<std::string>())) {
            error = "field " + name + " is not printable text";
            return std::nullopt;
        }
        out[name] = {{typed->type, typed->value}};
    }
    // This dump is strict, unlike the one in Json: it throws on text that is not UTF-8. The name
    // and text checks above come before it for that reason as well.
    return out.dump();
}

// Adds to the id sets in options, and leaves them as they were when it returns false. Api copies
// or moves its options at construction, so this has to run before that for the ids to count.
bool Api::LoadContentIds(const std::string& contentDir, ApiOptions& options) {
    // The installed content folder, or the repository's content/ as it stands.
    std::string path = contentDir + "/DataTables/DT_QH_Datas.json";
    auto text = ReadFileText(path);
    // The assignment inside the call keeps path at the file tried last, which is the one the error
    // below names.
    if (!text) text = ReadFileText(path = contentDir + "/tables/DT_QH_Datas.json");
    TableContext_Data data;
    if (!text || !KpJson::Deserialize(*text, data)) {
        spdlog::error("content: {} does not read as the data table", path);
        return false;
    }
    for (const Achievement_Node& row : data.achievement_list) {
        // A row without a code has no id a client could name in a request, so it goes into neither
        // set.
        if (row.android_code.empty()) continue;
        (row.ach_group == GroupType::LEADERBOARD ? options.leaderboardIds : options.achievementIds)
            .insert(row.android_code);
    }
    spdlog::info("content: {} achievements, {} leaderboards", options.achievementIds.size(),
                 options.leaderboardIds.size());
    return true;
}

// Members are initialised in the order the class declares them, whatever the order here, so
// options_ has to be declared ahead of the limiters that read it. They read the member and not the
// parameter, which has been moved from by then.
Api::Api(Store& store, TokenSigner signer, ApiOptions options)
    : store_(store),
      signer_(std::move(signer)),
      options_(std::move(options)),
      byAddress_(options_.addressPerSecond, options_.addressBurst),
      byPlayer_(options_.playerPerSecond, options_.playerBurst),
      linkAttempts_(options_.linkPerSecond, options_.linkBurst),
      runsByPlayer_(options_.runsPerSecond, options_.runsBurst) {
    // PostEvents calls options_.nowMs directly, so it must not stay empty after construction.
    if (!options_.nowMs) options_.nowMs = WallClockMs;
}

// Dispatch takes the first row that fits both path and method, so a literal segment would have to
// stand before a ":x" row of the same length and method that also matches it. The table is built
// once and must not change afterwards: Handle finds a route's metrics label by its position here.
const std::vector<Api::Route>& Api::Routes() {
    static const std::vector<Route> routes = {
        {"GET", {"v1", "health"}, Access::Public, 0, &Api::Health},
        {"GET", {"v1", "health", "live"}, Access::Public, 0, &Api::Live},
        {"GET", {"metrics"}, Access::Public, 0, &Api::MetricsText},
        {"POST", {"v1", "auth", "device"}, Access::Public, kMaxJsonBody, &Api::SignIn},
        {"POST", {"v1", "auth", "link"}, Access::Public, kMaxJsonBody, &Api::RedeemLinkCode},
        {"GET", {"v1", "players", "me"}, Access::Player, 0, &Api::Me},
        {"DELETE", {"v1", "players", "me"}, Access::Player, 0, &Api::DeleteMe},
        {"POST", {"v1", "players", "me", "device-secret"}, Access::Player, 0, &Api::ResetSecret},
        {"POST", {"v1", "players", "me", "link-code"}, Access::Player, 0, &Api::IssueLinkCode},
        {"GET", {"v1", "players", "me", "devices"}, Access::Player, 0, &Api::ListDevices},
        {"DELETE", {"v1", "players", "me", "devices", ":device"}, Access::Player, 0, &Api::RemoveDevice},
        {"GET", {"v1", "achievements"}, Access::Player, 0, &Api::ListAchievements},
        {"POST", {"v1", "achievements", ":id"}, Access::Player, kMaxJsonBody, &Api::ReportAchievement},
        {"POST", {"v1", "leaderboards", ":id", "scores"}, Access::PlayerOrAdmin, kMaxJsonBody, &Api::SubmitScore},
        {"POST", {"v1", "leaderboards", ":id", "runs"}, Access::Player, kMaxRunBody, &Api::SubmitRun},
        {"GET", {"v1", "leaderboards", ":id", "replays", ":player"}, Access::Public, 0, &Api::BestReplay},
        {"GET", {"v1", "runs", ":id"}, Access::PlayerOrAdmin, 0, &Api::RunStatus},
        {"GET", {"v1", "leaderboards", ":id"}, Access::Public, 0, &Api::TopScores},
        {"GET", {"v1", "saves"}, Access::Player, 0, &Api::ListSaves},
        {"GET", {"v1", "saves", ":name"}, Access::Player, 0, &Api::OpenSave},
        {"PUT", {"v1", "saves", ":name"}, Access::Player, kMaxSaveBody, &Api::CommitSave},
        {"DELETE", {"v1", "saves", ":name"}, Access::Player, 0, &Api::DeleteSave},
        {"GET", {"v1", "documents", ":collection"}, Access::Public, 0, &Api::QueryCollection},
        {"GET", {"v1", "documents", ":collection", ":id"}, Access::Public, 0, &Api::GetDocument},
        {"PUT",
         {"v1", "documents", ":collection", ":id"},
         Access::PlayerOrAdmin,
         kMaxJsonBody,
         &Api::SetDocument},
        {"POST", {"v1", "events"}, Access::Player, kMaxEventsBody, &Api::PostEvents},
    };
    return routes;
}

// Derived from the table, so raising one route's limit raises this as well. Whatever reads bodies
// before a route is known can use it as its bound.
size_t Api::MaxBody() {
    size_t most = 0;
    for (const Route& r : Routes()) most = std::max(most, r.maxBody);
    return most;
}

ApiResponse Api::Handle(const ApiRequest& request) {
    const auto started = std::chrono::steady_clock::now();
    ApiResponse response;
    // Passed to Dispatch by reference, and set as soon as a route is found. It therefore survives
    // an exception from the handler, and a failed request is still counted under its own route.
    const Route* route = nullptr;
    try {
        response = Dispatch(request, route);
    } catch (const StoreBusy& e) {
        // Catch clauses are tried in order, so the two storage kinds stay ahead of std::exception,
        // which stands for everything unexpected. Busy and failed are counted apart and both
        // answer 503 with a Retry-After of one second.
        metrics_.CountStorageError("busy");
        spdlog::warn("storage busy on {} {}: {}", request.method, request.path, e.what());
        response = Error(503, "storage_busy", "the service's storage is busy; try again in a moment");
        response.headers.emplace_back("Retry-After", "1");
    } catch (const StoreError& e) {
        metrics_.CountStorageError("failed");
        spdlog::error("storage failed on {} {}: {}", request.method, request.path, e.what());
        response = Error(503, "storage_unavailable", "the service cannot reach its storage; try again later");
        response.headers.emplace_back("Retry-After", "1");
    } catch (const std::exception& e) {
        spdlog::error("request {} {} failed: {}", request.method, request.path, e.what());
        response = Error(500, "internal", "the request could not be completed");
    }
    // Counted by the route's pattern, never by the path a caller made up.
    static const std::vector<std::string> labels = [] {
        // Built once, in the order of Routes, for example "GET /v1/leaderboards/:id". A fixed set
        // of labels keeps the metrics from growing with each new id or path that is asked for.
        std::vector<std::string> out;
        for (const Route& r : Routes()) {
            std::string label = std::string(r.method) + " ";
            for (const std::string& segment : r.pattern) label += "/" + segment;
            out.push_back(std::move(label));
        }
        return out;
    }();
    static const std::string unmatched = "unmatched";
    // Subtracting the start of the table gives the route's index, which is also the index of its
    // label. Requests refused before a route was found (429 by address, 404, 405) are counted
    // together as unmatched.
    metrics_.CountRequest(route ? labels[static_cast<size_t>(route - Routes().data())] : unmatched, response.status,
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count());
    return response;
}

// True for requests whose handlers read no storage: Live returns a constant and MetricsText
// renders figures held in memory. A route may be added here only if its handler has that property
// too.
bool Api::AnswersAtOnce(const ApiRequest& request) {
    // A token would be checked against storage; these two routes take none.
    return request.method == "GET" && request.authorization.empty() &&
           (request.path == "/v1/health/live" || request.path == "/metrics");
}

ApiResponse Api::Dispatch(const ApiRequest& request, const Route*& matched) {
    // Comes before any parsing, so requests for unknown paths use up the address's allowance as
    // well. Take gives 0 when the request may go on and otherwise the wait that becomes
    // Retry-After.
    if (int64_t wait = byAddress_.Take("a:" + request.remoteAddr, Now())) {
        ApiResponse r = Error(429, "rate_limited", "too many requests from this address");
        r.headers.emplace_back("Retry-After", std::to_string(wait));
        return r;
    }
    std::vector<std::string> segments;
    // Starts behind the leading slash, which is checked after the loop. "/v1/saves/a" gives v1,
    // saves, a. "/v1/saves/" gives an empty third segment, which ":name" does not accept, so a
    // trailing slash ends in 404.
    for (size_t at = 1; at <= request.path.size();) {
        size_t next = request.path.find('/', at);
        if (next == std::string::npos) next = request.path.size();
        segments.push_back(request.path.substr(at, next - at));
        at = next + 1;
    }
    if (request.path.empty() || request.path[0] != '/') return Error(404, "not_found", "no such route");

    const Route* route = nullptr;
    // Separates 405 from 404: set when a pattern fits the path, even if its method differs. The
    // search goes on after that, because the same path may stand in a later row with another
    // method.
    bool pathKnown = false;
    std::vector<std::string> args;
    for (const Route& r : Routes()) {
        if (r.pattern.size() != segments.size()) continue;
        std::vector<std::string> found;
        bool match = true;
        for (size_t i = 0; i < segments.size() && match; ++i) {
            if (r.pattern[i][0] == ':') {
                // An empty argument never reaches a handler. RunStatus relies on this when it
                // converts its id to a number.
                match = !segments[i].empty();
                found.push_back(segments[i]);
            } else {
                match = r.pattern[i] == segments[i];
            }
        }
        if (!match) continue;
        pathKnown = true;
        if (request.method == r.method) {
            route = &r;
            args = std::move(found);
            break;
        }
    }
    if (!route)
        return pathKnown ? Error(405, "method_not_allowed", "this route does not take that method")
                         : Error(404, "not_found", "no such route");
    // Set before the checks on size, token and access, so a 413, 401 or 403 is counted under the
    // route it was meant for.
    matched = route;
    if (request.body.size() > route->maxBody && !(route->maxBody == 0 && request.body.empty()))
        return Error(413, "body_too_large", "the request body is too large for this route");

    // Authentication: a presented token must be valid everywhere but health and sign-in.
    Caller caller;
    // On these routes a token is ignored, not checked, so a client that still sends an expired one
    // can sign in again. Other public routes refuse a bad token, and MetricsText needs the check
    // to recognise the operator.
    const bool open = route->handler == &Api::Health || route->handler == &Api::Live ||
                      route->handler == &Api::SignIn || route->handler == &Api::RedeemLinkCode;
    if (!request.authorization.empty() && !open) {
        static const std::string bearer = "Bearer ";
        if (request.authorization.compare(0, bearer.size(), bearer) != 0)
            return Error(401, "unauthorized", "use an Authorization: Bearer token");
        auto known = Authenticate(request.authorization.substr(bearer.size()));
        if (!known) return Error(401, "unauthorized", "the token is malformed, expired, revoked or not ours");
        caller = *known;
    }
    const bool isPlayer = caller.kind == Caller::Kind::Player, isAdmin = caller.kind == Caller::Kind::Admin;
    // The admin gets 403 and not 401, because signing in again would not help: these handlers act
    // on caller.playerId, which an admin does not have.
    if (route->access == Access::Player && !isPlayer)
        return isAdmin ? Error(403, "forbidden", "this route needs a player's token")
                       : Error(401, "unauthorized", "sign in first");
    if (route->access == Access::PlayerOrAdmin && !isPlayer && !isAdmin)
        return Error(401, "unauthorized", "sign in first");
    if (isPlayer) {
        // A second allowance on top of the one by address, so a player who uses several addresses
        // still has one limit. It can be taken only here, once the token has proved who the player
        // is; the operator is not counted.
        if (int64_t wait = byPlayer_.Take("p:" + caller.playerId, Now())) {
            ApiResponse r = Error(429, "rate_limited", "too many requests from this player");
            r.headers.emplace_back("Retry-After", std::to_string(wait));
            return r;
        }
    }
    return (this->*route->handler)(request, caller, args);
}

// nullopt covers a bad signature or expiry, a player who is gone, an older generation and a device
// that has another owner or none. Dispatch answers all of them with the same 401.
std::optional<Api::Caller> Api::Authenticate(const std::string& token) {
    Caller caller;
    // The options hold the hash of the admin token and not the token, so the presented one is
    // hashed before comparing. With no hash configured the branch is skipped and no token counts
    // as the operator's.
    if (!options_.adminTokenHash.empty() && crypto::SameBytes(crypto::Sha256Hex(token), options_.adminTokenHash)) {
        caller.kind = Caller::Kind::Admin;
        return caller;
    }
    // Tokens carry seconds, while Now gives milliseconds.
    auto claims = signer_.Verify(token, Now() / 1000);
    if (!claims) return std::nullopt;
    // A token of an older generation was revoked (a new device secret, or the player is gone).
    auto current = CurrentGeneration(claims->playerId, claims->generation);
    if (!current || *current != claims->generation) return std::nullopt;
    // A device taken off the player (or moved to another) has its tokens end here, the player's
    // other devices keep theirs.
    if (DeviceOwner(claims->deviceId, claims->playerId) != claims->playerId) return std::nullopt;
    caller.kind = Caller::Kind::Player;
    caller.playerId = claims->playerId;
    caller.deviceId = claims->deviceId;
    caller.generation = claims->generation;
    return caller;
}

// The signature and expiry have been checked by the time this runs, so presented is a number this
// service signed. nullopt means there is no such player.
std::optional<int64_t> Api::CurrentGeneration(const std::string& playerId, int64_t presented) {
    // Generations only grow: a signed token newer than the one remembered means another
    // instance moved it on, so read again rather than refuse the player's fresh token.
    auto known = generations_.Fresh(playerId, Now(), options_.generationCacheMs);
    // The outer optional says whether a fresh entry is remembered, the inner one whether the
    // player exists. With 3 remembered, a token of generation 2 gets 3 back and is refused without
    // a store read, while a token of generation 4 causes a new read. A remembered absence is
    // returned as it is.
    if (known && !(*known && **known < presented)) return *known;
    auto generation = store_.TokenGeneration(playerId);
    RememberGeneration(playerId, generation);
    return generation;
}

// A handler that changes a generation calls this after its store call, as ResetSecret and DeleteMe
// do, so the change takes effect here at once and not when the old entry ages out. A
// generationCacheMs of 0 remembers nothing, and each check then reads the store.
void Api::RememberGeneration(const std::string& playerId, std::optional<int64_t> generation) {
    if (options_.generationCacheMs > 0) generations_.Remember(playerId, generation, Now());
}

std::optional<std::string> Api::DeviceOwner(const std::string& deviceId, const std::string& presented) {
    // Only a remembered match is taken: a token naming another player may come from a device
    // just linked to it elsewhere, so that is read again rather than refused.
    auto known = owners_.Fresh(deviceId, Now(), options_.generationCacheMs);
    // A remembered absence does not equal presented either, so it too leads to a new read. The
    // memory can thus speed up an acceptance but never causes a refusal by itself.
    if (known && *known == presented) return *known;
    auto owner = store_.DeviceOwner(deviceId);
    RememberOwner(deviceId, owner);
    return owner;
}

void Api::RememberOwner(const std::string& deviceId, std::optional<std::string> owner) {
    if (options_.generationCacheMs > 0) owners_.Remember(deviceId, std::move(owner), Now());
}

// Gives the expiry back through expiresAtSec so that the answer shows the same moment that was
// signed into the token.
std::string Api::IssueToken(const std::string& playerId, const std::string& deviceId, int64_t generation,
                            int64_t& expiresAtSec) const {
    expiresAtSec = Now() / 1000 + options_.tokenLifetimeSec;
    return signer_.Issue({playerId, deviceId, generation, expiresAtSec});
}

// Readiness: whether this instance can do its work, storage writes included. A balancer sends
// traffic elsewhere while it answers 503.
ApiResponse Api::Health(const ApiRequest&, const Caller&, const std::vector<std::string>&) {
    std::optional<std::string> notReady;
    int schema = 0;
    {
        // Held during the storage check as well, so probes that arrive together wait for one check
        // and share its result. The results are copied out, and the answer is built after the lock
        // is released.
        std::lock_guard<std::mutex> lock(readyMutex_);
        const int64_t now = Now();
        // Checks again when there is no result yet, when the last is a second old, or when the
        // clock has been set back. Without the last test, a clock moved back an hour would keep an
        // old result for that hour.
        if (!readyAtMs_ || now - *readyAtMs_ >= 1000 || now < *readyAtMs_) {
            notReady_ = store_.NotReady(now);
            if (!notReady_) {
                // The schema is read only when the storage reported no trouble. If that read fails
                // the instance counts as not ready too, so 200 always carries a schema number that
                // was really read.
                try {
                    schema_ = store_.SchemaVersion();
                } catch (const StoreError&) {
                    notReady_ = "the storage does not answer";
                }
            }
            readyAtMs_ = now;
        }
        notReady = notReady_;
        schema = schema_;
    }
    if (notReady) {
        ApiResponse r = Json(503, {{"status", "not_ready"}, {"storage", store_.EngineName()}, {"reason", *notReady}});
        r.headers.emplace_back("Retry-After", "5");
        return r;
    }
    return Json(200, {{"status", "ok"},
                      {"storage", store_.EngineName()},
                      {"schema", schema},
                      {"time", FormatTimestamp(Now())}});
}

// Liveness: the process answers; nothing else is asked, so a slow database never gets it restarted.
ApiResponse Api::Live(const ApiRequest&, const Caller&, const std::vector<std::string>&) {
    return Json(200, {{"status", "ok"}});
}

// Loopback or the operator only: the figures say how busy the service is and what fails.
ApiResponse Api::MetricsText(const ApiRequest& request, const Caller& caller, const std::vector<std::string>&) {
    // A socket that listens for both IPv4 and IPv6 reports an IPv4 loopback peer in the third
    // form.
    const bool loopback = request.remoteAddr == "127.0.0.1" || request.remoteAddr == "::1" ||
                          request.remoteAddr == "::ffff:127.0.0.1";
    if (!loopback && caller.kind != Caller::Kind::Admin)
        return caller.kind == Caller::Kind::Anonymous ? Error(401, "unauthorized", "metrics need the admin token")
                                                      : Error(403, "forbidden", "metrics need the admin token");
    // The content type is the one Prometheus uses for its text format.
    return {200, metrics_.Render(), {{"Content-Type", "text/plain; version=0.0.4"}}};
}

// The common answer of SignIn and RedeemLinkCode. An empty newSecret leaves device_secret out, so
// a device that already has one is not told to replace it. The token carries the generation of the
// record passed in, so that record has to be current.
ApiResponse Api::SignedIn(int status, const PlayerRecord& player, const std::string& deviceId,
                          const std::string& newSecret) {
    int64_t expires = 0;
    const std::string token = IssueToken(player.id, deviceId, player.tokenGeneration, expires);
    json out = {{"player_id", player.id},
                {"display_name", player.displayName},
                {"token_type", "Bearer"},
                {"token", token},
                {"expires_at", FormatTimestamp(expires * 1000)}};
    if (!newSecret.empty()) out["device_secret"] = newSecret;
    return Json(status, out);
}

namespace {
struct DeviceCredentials {
    std::string deviceId;
    // Empty when the body had no device_secret, which is normal for a first sign-in. An empty
    // string is a presented secret and is compared like any other.
    std::optional<std::string> secret;
};

// The device_id and device_secret of a sign-in body; the 400 that refuses them otherwise.
std::optional<ApiResponse> ReadDevice(const json& body, DeviceCredentials& out) {
    // nullopt means success here: the value returned is the refusal, and out is filled only when
    // there is none.
    auto deviceId = StringField(body, "device_id");
    if (!deviceId || !Matches(*deviceId, kIdPattern) || deviceId->size() < 8)
        return Error(400, "bad_device_id", "device_id must be 8 to 128 of A-Z a-z 0-9 _ . : -");
    auto secret = StringField(body, "device_secret");
    if (body.contains("device_secret") && (!secret || secret->size() > 256))
        return Error(400, "bad_device_secret", "device_secret must be a string");
    out = {*deviceId, secret};
    return std::nullopt;
}

// A device that presents no secret never matches, whatever the stored hash is.
bool SecretMatches(const DeviceCredentials& device, const std::string& hash) {
    return device.secret && crypto::SameBytes(crypto::Sha256Hex(*device.secret), hash);
}

ApiResponse WrongSecret(const std::string& playerId) {
    spdlog::warn("sign-in refused for player {}: wrong device secret", playerId);
    return Error(401, "bad_device_secret", "this device is registered; present its device_secret");
}

// A new device secret: handed to the device once, kept only as its hash.
std::string NewDeviceSecret() {
    // 32 random bytes take at most 44 characters of Base64, well within the 256 that ReadDevice
    // accepts when the secret comes back.
    return crypto::Base64Url(crypto::RandomBytes(32));
}
}  // namespace

ApiResponse Api::SignIn(const ApiRequest& request, const Caller&, const std::vector<std::string>&) {
    auto body = ParseBody(request.body, kMaxJsonString);
    if (!body) return Error(400, "bad_json", "the body is not a JSON object within the limits");
    DeviceCredentials device;
    if (auto refused = ReadDevice(*body, device)) return *refused;

    // Used for a device found at once and for one found after a lost race, so both have to present
    // the right secret.
    auto known = [&](const PlayerRecord& p) {
        if (!SecretMatches(device, p.secretHash)) return WrongSecret(p.id);
        spdlog::info("sign-in: player {}", p.id);
        return SignedIn(200, p, device.deviceId, "");
    };
    if (auto existing = store_.FindPlayerByDevice(device.deviceId)) return known(*existing);

    // A device we do not know gets a new player, whatever secret it presents.
    PlayerRecord player;
    // "p" and 20 hexadecimal digits: 21 characters that fit kIdPattern, as they must, because the
    // id is also the player's RANK document id.
    player.id = "p" + crypto::Sha256Hex(crypto::RandomBytes(16)).substr(0, 20);
    std::string digits = crypto::Sha256Hex(crypto::RandomBytes(8));
    // 12 hexadecimal digits are 48 bits, which fit into the 64-bit number. The name always ends in
    // six digits from 100000 to 999999: n = 950000 gives 100000 + 50000, so "Hopper150000".
    uint64_t n = std::stoull(digits.substr(0, 12), nullptr, 16) % 1000000;
    player.displayName = "Hopper" + std::to_string(100000 + n % 900000);
    const std::string newSecret = NewDeviceSecret();
    // The record gets the hash; the secret itself leaves only in the 201 answer below. A device
    // that loses that answer cannot ask for the secret again by signing in.
    player.secretHash = crypto::Sha256Hex(newSecret);
    if (!store_.CreatePlayer(device.deviceId, player)) {
        // Another first sign-in of this device won the race.
        if (auto winner = store_.FindPlayerByDevice(device.deviceId)) return known(*winner);
        // The create said the device was taken, yet no player is found for it, so there is nothing
        // to sign in to. Handle turns this into a 503 that invites another try.
        throw StoreError("player vanished after a racing create");
    }
    spdlog::info("sign-in: new player {} ({})", player.id, player.displayName);
    return SignedIn(201, player, device.deviceId, newSecret);
}

ApiResponse Api::Me(const ApiRequest&, const Caller& caller, const std::vector<std::string>&) {
    // The token can pass on a remembered generation shortly after the player was deleted through
    // another process, so a missing player is an ordinary answer here.
    auto player = store_.FindPlayer(caller.playerId);
    if (!player) return Error(404, "not_found", "this player no longer exists");
    return Json(200, {{"player_id", player->id}, {"display_name", player->displayName}});
}

ApiResponse Api::ResetSecret(const ApiRequest&, const Caller& caller, const std::vector<std::string>&) {
    std::string secret = NewDeviceSecret();
    // The calling device's secret; every token of the player ends, this device gets a new one.
    auto generation = store_.ReplaceSecret(caller.playerId, caller.deviceId, crypto::Sha256Hex(secret));
    if (!generation) {
        // The caller's token passed but the store disagrees, so what is remembered may be stale.
        // Reading the generation again corrects it for the next request.
        RememberGeneration(caller.playerId, store_.TokenGeneration(caller.playerId));
        return Error(404, "not_found", "this device no longer belongs to the player");
    }
    // Without this, tokens of the earlier generation could still pass here until the remembered
    // entry aged out. The new token is then signed with the same number the store now holds.
    RememberGeneration(caller.playerId, generation);
    spdlog::info("device secret replaced: player {} (generation {})", caller.playerId, *generation);
    int64_t expires = 0;
    std::string token = IssueToken(caller.playerId, caller.deviceId, *generation, expires);
    return Json(200, {{"player_id", caller.playerId},
                      {"device_secret", secret},
                      {"token_type", "Bearer"},
                      {"token", token},
                      {"expires_at", FormatTimestamp(expires * 1000)}});
}

ApiResponse Api::DeleteMe(const ApiRequest&, const Caller& caller, const std::vector<std::string>&) {
    const bool deleted = store_.DeletePlayer(caller.playerId);
    // Done even when nothing was deleted, since the player is gone either way. Remembering the
    // absence makes the player's remaining tokens fail at once.
    RememberGeneration(caller.playerId, std::nullopt);
    if (!deleted) return Error(404, "not_found", "this player no longer exists");
    spdlog::info("player {} deleted with all their data", caller.playerId);
    return Json(200, {{"deleted", caller.playerId}});
}

ApiResponse Api::ReportAchievement(const ApiRequest& request, const Caller& caller,
                                   const std::vector<std::string>& args) {
    if (!options_.achievementIds.count(args[0])) return Error(404, "not_found", "no such achievement");
    auto body = ParseBody(request.body, kMaxJsonString);
    if (!body) return Error(400, "bad_json", "the body is not a JSON object within the limits");
    auto percent = IntField(*body, "percent", 0, 100);
    if (!percent) return Error(400, "bad_percent", "percent must be an integer from 0 to 100");
    // The answer shows what the store returns and not what was sent, and unlocked is worked out
    // from that stored value.
    int stored = store_.ReportAchievement(caller.playerId, args[0], static_cast<int>(*percent), Now());
    return Json(200, {{"id", args[0]}, {"percent", stored}, {"unlocked", stored >= 100}});
}

ApiResponse Api::ListAchievements(const ApiRequest&, const Caller& caller, const std::vector<std::string>&) {
    json list = json::array();
    for (const auto& [id, percent] : store_.ListAchievements(caller.playerId))
        list.push_back({{"id", id}, {"percent", percent}, {"unlocked", percent >= 100}});
    return Json(200, {{"achievements", list}});
}

ApiResponse Api::SubmitScore(const ApiRequest& request, const Caller& caller,
                             const std::vector<std::string>& args) {
    // Checked against the ids from the content table before anything is stored, so a made-up name
    // cannot start a leaderboard.
    if (!options_.leaderboardIds.count(args[0])) return Error(404, "not_found", "no such leaderboard");
    // A player's score counts only as the outcome of a verified run; the operator may still set one.
    if (caller.kind != Caller::Kind::Admin)
        return Error(403, "replay_required", "scores are taken as run replays (POST …/runs)");
    auto body = ParseBody(request.body, kMaxJsonString);
    if (!body) return Error(400, "bad_json", "the body is not a JSON object within the limits");
    auto score = IntField(*body, "score", 0, INT64_MAX);
    if (!score) return Error(400, "bad_score", "score must be an integer from 0 to 2^63-1");
    auto player = StringField(*body, "player_id");
    if (!player || !store_.FindPlayer(*player)) return Error(404, "not_found", "no such player_id");
    spdlog::info("leaderboard {}: the operator submitted {} for player {}", args[0], *score, *player);
    int64_t best = store_.SubmitScore(args[0], *player, *score, Now());
    return Json(200, {{"leaderboard", args[0]}, {"best", best}, {"improved", best == *score}});
}

namespace {
// Gives score only for a verified run and error only for a refused one; a pending run shows just
// what it claims. SubmitRun and RunStatus both answer with it, so a client reads one shape from
// upload to result.
json SubmissionJson(const SubmissionRow& s) {
    json out = {{"submission", s.id},
                {"leaderboard", s.board},
                // A run a verifier holds is still pending to the player.
                {"state", s.state == "verifying" ? "pending" : s.state},
                {"claimed_score", s.claimedScore},
                {"received", FormatTimestamp(s.receivedMs)}};
    if (s.state == "verified") out["score"] = s.score;
    if (s.state == "refused") out["error"] = {{"code", s.code}, {"message", s.reason}};
    return out;
}
}  // namespace

ApiResponse Api::SubmitRun(const ApiRequest& request, const Caller& caller, const std::vector<std::string>& args) {
    if (!options_.leaderboardIds.count(args[0])) return Error(404, "not_found", "no such leaderboard");
    if (!options_.verifier)
        return Error(503, "verification_unavailable", "this server does not verify runs");
    // The whole body limit serves as the string limit too, because the replay is one Base64 string
    // far longer than kMaxJsonString.
    auto body = ParseBody(request.body, kMaxRunBody);
    if (!body) return Error(400, "bad_json", "the body is not a JSON object within the limits");
    auto encoded = StringField(*body, "replay");
    auto salt = IntField(*body, "salt", 0, UINT32_MAX);
    if (!encoded || !salt) return Error(400, "bad_replay", "replay (Base64) and salt (0 to 2^32-1) are required");
    auto replay = KpCipher::Base64Decode(*encoded);
    if (!replay) return Error(400, "bad_replay", "replay is not Base64");
    // The limit applies to the decoded bytes. 256 KiB of replay take 349,528 characters of Base64,
    // so the route's body limit has to leave room for that.
    if (replay->size() > kMaxReplayBytes)
        return Error(413, "replay_too_large", "a run replay holds at most 256 KiB");
    std::string error;
    auto facts = options_.verifier->Inspect(*replay, error);
    if (!facts) return Error(400, "bad_replay", error);
    // Taken after Inspect has accepted the replay, so a malformed upload does not use up the
    // player's allowance of runs.
    if (int64_t wait = runsByPlayer_.Take("r:" + caller.playerId, Now())) {
        ApiResponse r = Error(429, "rate_limited", "too many run uploads from this player");
        r.headers.emplace_back("Retry-After", std::to_string(wait));
        return r;
    }
    // Refuses before a row is added, so a queue that is not being worked off stops growing at
    // about this size and the client learns when to try again.
    if (store_.QueuedSubmissions() >= options_.maxQueuedRuns) {
        ApiResponse r = Error(503, "verification_busy", "too many runs wait for verification; try again later");
        r.headers.emplace_back("Retry-After", "10");
        return r;
    }
    SubmissionRow row;
    row.board = args[0];
    row.playerId = caller.playerId;
    row.state = "pending";
    // Only a claim at this point: SubmissionJson shows it as claimed_score and gives a score once
    // the state is verified.
    row.claimedScore = facts->claim.score;
    row.character = facts->character;
    row.contentVersion = facts->contentVersion;
    row.digest = facts->digest;
    row.replay = std::move(*replay);
    row.receivedMs = Now();
    // A run seeded for another player is that player's run, whoever uploads it.
    if (RunSeedFor(caller.playerId, static_cast<uint32_t>(*salt)) != facts->seed) {
        // The row is still stored, so the refused run gets an id and RunStatus can show the reason
        // later. Nothing is left for a verifier to do, hence the finishing time is the time it
        // arrived.
        row.state = "refused";
        row.code = refusal::kForeign;
        row.reason = "the run's seed was not drawn for this player";
        row.finishedMs = row.receivedMs;
        // Kept apart from the run's own digest, so a thief who uploads first cannot lock the owner out.
        row.digest = "foreign:" + caller.playerId + ":" + row.digest;
    }
    // 0 stands for a run that is already stored. Because a foreign run carries the player's id in
    // its digest, the same player sending it twice gets this 409, while the rightful owner's
    // upload is a different digest.
    row.id = store_.AddSubmission(row);
    if (row.id == 0) return Error(409, "duplicate_replay", "this run was uploaded before");
    if (row.state == "refused") {
        spdlog::warn("run {} of player {}: refused, {}: {}", row.id, row.playerId, row.code, row.reason);
        return Json(422, SubmissionJson(row));
    }
    spdlog::info("run {} of player {}: queued for verification (claims {})", row.id, row.playerId,
                 row.claimedScore);
    // Called after the row is in the store, so whoever it notifies can find the run there.
    if (options_.onSubmission) options_.onSubmission();
    return Json(202, SubmissionJson(row));
}

ApiResponse Api::RunStatus(const ApiRequest&, const Caller& caller, const std::vector<std::string>& args) {
    const std::string& id = args[0];
    // 18 digits are at most 999,999,999,999,999,999, which is below 2^63-1, so stoll below cannot
    // overflow; 19 digits could. Dispatch has already refused an empty id.
    if (id.size() > 18 || id.find_first_not_of("0123456789") != std::string::npos)
        return Error(400, "bad_id", "submission ids are decimal numbers");
    auto row = store_.GetSubmission(std::stoll(id));
    if (!row) return Error(404, "not_found", "no such submission");
    if (caller.kind != Caller::Kind::Admin && row->playerId != caller.playerId)
        return Error(403, "forbidden", "a player reads only their own submissions");
    return Json(200, SubmissionJson(*row));
}

ApiResponse Api::BestReplay(const ApiRequest&, const Caller&, const std::vector<std::string>& args) {
    if (!options_.leaderboardIds.count(args[0])) return Error(404, "not_found", "no such leaderboard");
    if (!Matches(args[1], kIdPattern))
        return Error(400, "bad_id", "player ids are 1 to 128 of A-Z a-z 0-9 _ . : -");
    auto row = store_.BestSubmission(args[0], args[1]);
    if (!row) return Error(404, "not_found", "this player's best has no verified run");
    return Json(200, {{"leaderboard", args[0]},
                      {"player_id", row->playerId},
                      {"submission", row->id},
                      {"score", row->score},
                      {"character", row->character},
                      {"content_version", row->contentVersion},
                      {"replay", KpCipher::Base64Encode(row->replay)}});
}

namespace {
// No limit in the query means the largest one. Three digits at most keep stoi from overflowing;
// "0" and "101" are refused by the range. "007" is accepted as 7 and, because the cache key is
// built from the number, shares its rendering with "7".
std::optional<int> LimitOf(const ApiRequest& request) {
    auto it = request.query.find("limit");
    if (it == request.query.end()) return Api::kMaxListLimit;
    if (it->second.empty() || it->second.size() > 3 ||
        it->second.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    int v = std::stoi(it->second);
    if (v < 1 || v > Api::kMaxListLimit) return std::nullopt;
    return v;
}
}  // namespace

ApiResponse Api::TopScores(const ApiRequest& request, const Caller&, const std::vector<std::string>& args) {
    if (!options_.leaderboardIds.count(args[0])) return Error(404, "not_found", "no such leaderboard");
    auto limit = LimitOf(request);
    if (!limit) return Error(400, "bad_limit", "limit must be an integer from 1 to 100");
    // The key has to name everything the text depends on, here the board and the limit. The board
    // was checked above, so invented names do not use up the cache's bounded number of keys. The
    // lambda may capture by reference because CachedTop runs it before it returns.
    return {200, CachedTop("board " + args[0] + " " + std::to_string(*limit),
                           [&] { return TopScoresText(args[0], store_.TopScores(args[0], *limit)); }),
            {}};
}

ApiResponse Api::ListSaves(const ApiRequest&, const Caller& caller, const std::vector<std::string>&) {
    json list = json::array();
    for (const SaveMeta& m : store_.ListSaves(caller.playerId)) list.push_back(SaveMetaJson(m));
    return Json(200, {{"saves", list}});
}

ApiResponse Api::OpenSave(const ApiRequest&, const Caller& caller, const std::vector<std::string>& args) {
    if (!IsSaveName(args[0]))
        return Error(400, "bad_name", "save names are 1 to 64 of A-Z a-z 0-9 _ . -, not dots alone");
    auto slot = store_.OpenSave(caller.playerId, args[0]);
    if (!slot) return Error(404, "not_found", "no saved game of that name");
    json out = SaveMetaJson(slot->meta);
    out["data"] = KpCipher::Base64Encode(slot->data);
    return Json(200, out);
}

ApiResponse Api::CommitSave(const ApiRequest& request, const Caller& caller,
                            const std::vector<std::string>& args) {
    if (!IsSaveName(args[0]))
        return Error(400, "bad_name", "save names are 1 to 64 of A-Z a-z 0-9 _ . -, not dots alone");
    // A saved game travels as one Base64 string, so the body limit replaces the usual string
    // limit.
    auto body = ParseBody(request.body, kMaxSaveBody);
    if (!body) return Error(400, "bad_json", "the body is not a JSON object within the limits");
    auto encoded = StringField(*body, "data");
    // At most 100 years of 365 days, which is 3,153,600,000,000 ms.
    auto playTime = IntField(*body, "play_time_ms", 0, 100LL * 365 * kDayMs);
    if (!encoded || !playTime) return Error(400, "bad_save", "data (Base64) and play_time_ms are required");
    auto data = KpCipher::Base64Decode(*encoded);
    if (!data) return Error(400, "bad_save", "data is not Base64");
    if (data->size() > kMaxSaveBytes) return Error(413, "save_too_large", "a saved game holds at most 1 MiB");
    SaveMeta stored;
    switch (store_.CommitSave(caller.playerId, args[0], *data, *playTime, Now(), kMaxSlots, stored)) {
        case CommitOutcome::Written:
            spdlog::info("save committed: player {} slot {} ({} bytes)", caller.playerId, args[0],
                         data->size());
            return Json(200, SaveMetaJson(stored));
        // The 409 carries the stored slot's description beside the error, so the client can see
        // which version won without a second request.
        case CommitOutcome::KeptLonger: {
            json out = {{"error",
                         {{"code", "conflict_kept_longer"},
                          {"message", "the stored version has a longer play time and was kept"}}},
                        {"stored", SaveMetaJson(stored)}};
            return Json(409, out);
        }
        case CommitOutcome::SlotLimit:
            return Error(409, "slot_limit", "this player already has the most saved games allowed");
    }
    // Reached only if the outcome is none of those above; a new outcome needs its own case, or it
    // ends here as a 500.
    return Error(500, "internal", "the request could not be completed");
}

ApiResponse Api::DeleteSave(const ApiRequest&, const Caller& caller, const std::vector<std::string>& args) {
    if (!IsSaveName(args[0]))
        return Error(400, "bad_name", "save names are 1 to 64 of A-Z a-z 0-9 _ . -, not dots alone");
    if (!store_.DeleteSave(caller.playerId, args[0]))
        return Error(404, "not_found", "no saved game of that name");
    return Json(200, {{"deleted", args[0]}});
}

// RANK documents are kept as rows and Version documents as JSON text, so the two are read by
// different calls and brought into the same collection, fields, id shape here.
ApiResponse Api::GetDocument(const ApiRequest&, const Caller&, const std::vector<std::string>& args) {
    const std::string& collection = args[0];
    if (!Matches(args[1], kIdPattern))
        return Error(400, "bad_id", "document ids are 1 to 128 of A-Z a-z 0-9 _ . : -");
    if (collection == "RANK") {
        auto row = store_.GetRank(args[1]);
        if (!row) return Error(404, "not_found", "no such document");
        return {200, RankDocumentText(*row), {}};
    }
    if (collection == "Version") {
        auto fields = store_.GetDocument(collection, args[1]);
        if (!fields) return Error(404, "not_found", "no such document");
        // The stored text is parsed so that fields goes out as an object and not as a quoted
        // string.
        return Json(200, {{"collection", collection}, {"id", args[1]}, {"fields", json::parse(*fields)}});
    }
    return Error(404, "not_found", "no such collection");
}

ApiResponse Api::SetDocument(const ApiRequest& request, const Caller& caller,
                             const std::vector<std::string>& args) {
    const std::string& collection = args[0];
    const std::string& id = args[1];
    if (collection != "RANK" && collection != "Version") return Error(404, "not_found", "no such collection");
    const bool isAdmin = caller.kind == Caller::Kind::Admin;
    if (collection == "Version" && !isAdmin)
        return Error(403, "forbidden", "only the operator writes Version");
    // The document id is the player's id, so the rule of one's own document is a plain comparison.
    // Both permission checks come before the body is read.
    if (collection == "RANK" && !isAdmin && id != caller.playerId)
        return Error(403, "forbidden", "a player writes only their own RANK document");
    if (!Matches(id, kIdPattern))
        return Error(400, "bad_id", "document ids are 1 to 128 of A-Z a-z 0-9 _ . : -");
    auto body = ParseBody(request.body, kMaxJsonString);
    if (!body || !body->contains("fields"))
        return Error(400, "bad_json", "the body must be {\"fields\": {…}}");
    std::string error;
    if (collection == "RANK") {
        // All four fields are required and checked for a player as well, although the Score a
        // player sends is then not used. The answer shows the row as stored, so the client sees
        // the score that really counts.
        auto row = ReadRank((*body)["fields"], Now(), error);
        if (!row) return Error(400, "bad_document", error);
        // The id comes from the path, which was checked against the caller above, and never from
        // the body.
        row->playerId = id;
        // The owner writes Nick, Date and Icon; Score comes from verified runs (or the operator).
        if (!isAdmin) return {200, RankDocumentText(store_.SetRankKeepingScore(*row)), {}};
        store_.SetRank(*row);  // every field as sent, so the row is what is stored
        return {200, RankDocumentText(*row), {}};
    }
    auto fields = NormalizeVersionFields((*body)["fields"], error);
    if (!fields) return Error(400, "bad_document", error);
    store_.SetDocument(collection, id, *fields, Now());
    spdlog::info("document {}/{} set by the operator", collection, id);
    return Json(200, {{"collection", collection}, {"id", id}, {"fields", json::parse(*fields)}});
}

ApiResponse Api::QueryCollection(const ApiRequest& request, const Caller&,
                                 const std::vector<std::string>& args) {
    if (args[0] != "RANK" && args[0] != "Version") return Error(404, "not_found", "no such collection");
    auto order = request.query.find("order_by");
    auto direction = request.query.find("direction");
    // One kind of query is supported: RANK by Score, descending, where direction may be left out.
    // A query on Version gets this 400 and not a 404, because the collection does exist.
    if (args[0] != "RANK" || order == request.query.end() || order->second != "Score" ||
        (direction != request.query.end() && direction->second != "desc"))
        return Error(400, "unsupported_query",
                     "collections are queried by order_by=Score (descending) on RANK");
    auto limit = LimitOf(request);
    if (!limit) return Error(400, "bad_limit", "limit must be an integer from 1 to 100");
    return {200, CachedTop("RANK " + std::to_string(*limit), [&] { return RankDocumentsText(store_.TopRanks(*limit)); }),
            {}};
}

std::string Api::CachedTop(const std::string& key, const std::function<std::string()>& build) {
    // Where the store does not count its commits (other instances write the same rows unseen), a
    // count of the reads stands in: it moves on with every read, so nothing is kept, while the
    // reads that wait on one rendering still share the next.
    auto count = [this] {
        // AnswerCache::Get calls this once before taking its lock and again under it as a
        // rendering begins, so topListAsks_ has to be an atomic counter. Example without a commit
        // count: read A gets 1 and renders at 2. B and C get 3 and 4 meanwhile, so both wait. B
        // then renders at 5, and C, having asked at 4, shares that answer.
        const auto commits = store_.CommitCount();
        return commits ? *commits : ++topListAsks_;
    };
    return topLists_.Get(key, count, Now(), build);
}

// Wraps strings, booleans and integers in the one-member form that ReadTyped expects. Other values
// pass through unchanged, so one that is already typed, such as a timestamp, stays usable, while a
// fraction or null is later refused by NormalizeVersionFields.
json TypedFieldsOf(const json& plain) {
    if (!plain.is_object()) return plain;
    json out = json::object();
    for (const auto& [name, v] : plain.items()) {
        if (v.is_string())
            out[name] = {{"string", v}};
        else if (v.is_boolean())
            out[name] = {{"boolean", v}};
        else if (v.is_number_integer())
            out[name] = {{"integer", v}};
        else
            out[name] = v;
    }
    return out;
}

void SeedVersionDocument(Store& store, int64_t nowMs, const std::string& appVersion) {
    // An existing document is left alone, so what the operator has set survives a restart.
    if (store.GetDocument("Version", "Version")) return;
    json plain = json::parse(kDefaultVersionCheckText);
    // The typed form follows the JSON type, so the number is converted here to become an "integer"
    // field and not a "string". The default text has to hold this member: [] would otherwise add a
    // null, and NormalizeVersionFields would refuse the whole document.
    if (plain["Shop_Ad_Time"].is_string())
        plain["Shop_Ad_Time"] = std::stoi(plain["Shop_Ad_Time"].get<std::string>());
    plain["Android_version_key"] = appVersion;
    plain["IOS_version_key"] = appVersion;
    plain["FORCE_UPDATE_AOS"] = false;
    plain["FORCE_UPDATE_IOS"] = false;
    std::string error;
    if (auto fields = NormalizeVersionFields(TypedFieldsOf(plain), error)) {
        store.SetDocument("Version", "Version", *fields, nowMs);
        spdlog::info("document Version/Version created with the defaults");
    }
}

namespace {
const NamePattern kEventId{"_-", 8, 64};
const NamePattern kEventName{"_", 1, 64};
constexpr size_t kMaxEventParams = 1024;  // bytes of one event's parameter text
}  // namespace

ApiResponse Api::PostEvents(const ApiRequest& request, const Caller& caller, const std::vector<std::string>&) {
    auto body = ParseBody(request.body, kMaxJsonString);
    if (!body || !body->contains("events") || !(*body)["events"].is_array())
        return Error(400, "bad_body", "expected {\"events\": [...]}");
    const json& list = (*body)["events"];
    if (list.size() > kMaxEventBatch) return Error(400, "batch_too_large", "at most 100 events a batch");
    // Read once, so the events of a batch share one arrival time and one upper bound.
    const int64_t now = options_.nowMs();
    std::vector<EventRow> rows;
    int rejected = 0;
    // A malformed event is left out and counted; the rest of the batch is still taken, so one bad
    // event cannot hold a game's queue up for ever.
    for (const json& e : list) {
        // The contains tests must stand before the [] they guard: on a const json object, [] with
        // a missing name is undefined.
        const bool shaped = e.is_object() && e.contains("id") && e["id"].is_string() && e.contains("name") &&
                            e["name"].is_string() && e.contains("at") && e["at"].is_number_integer() &&
                            (!e.contains("params") || e["params"].is_object());
        if (!shaped) {
            ++rejected;
            continue;
        }
        const std::string id = e["id"].get<std::string>();
        const std::string name = e["name"].get<std::string>();
        const int64_t at = e["at"].get<int64_t>();
        // Written out anew, so kMaxEventParams measures the compact text that is stored, without
        // the spaces the client may have sent. Absent parameters become an empty object.
        const std::string params = e.contains("params") ? e["params"].dump() : "{}";
        // The time may lie up to seven days ahead of the server's clock. An integer above
        // INT64_MAX turns negative in the conversion and fails the lower bound.
        if (!Matches(id, kEventId) || !Matches(name, kEventName) || params.size() > kMaxEventParams ||
            at < kMinRankDateMs || at > now + 7 * kDayMs) {
            ++rejected;
            continue;
        }
        rows.push_back({id, caller.playerId, name, params, at, now});
    }
    // The three counts add up to the size of the batch. Of 10 events with 1 malformed and 2
    // already known, rows holds 9, the store adds 7, and the answer is 7 stored, 2 duplicates, 1
    // rejected. A client can therefore send a batch again after a lost answer.
    const int stored = rows.empty() ? 0 : store_.AddEvents(rows);
    return Json(200, {{"stored", stored},
                      {"duplicates", static_cast<int>(rows.size()) - stored},
                      {"rejected", rejected}});
}

std::string MakeLinkCode() {
    // If the alphabet had 30 characters, limit would be 256 - 16 = 240, so the bytes 240 to 255
    // are drawn again. Kept, they would give the first 16 characters an extra chance.
    const std::string_view alphabet = LinkCodeText::kAlphabet;
    // The largest multiple of the alphabet's size below 256: bytes above it are drawn again, so
    // every character is equally likely.
    const unsigned limit = 256 - 256 % alphabet.size();
    std::string code;
    // Random bytes come 16 at a time. The length test inside the inner loop drops what is left of
    // a batch once the code is complete.
    while (code.size() < LinkCodeText::kLength)
        for (unsigned char byte : crypto::RandomBytes(16))
            if (byte < limit && code.size() < LinkCodeText::kLength) code += alphabet[byte % alphabet.size()];
    return code;
}

// The store finds a code by this value, so each instance that shares a store needs the same
// linkCodeKey, and changing the key ends all codes still outstanding. The keyed hash also means
// that the stored value cannot be matched to a short code by trying codes without the key.
std::string Api::LinkCodeHash(const std::string& code) const {
    return crypto::Hex(crypto::HmacSha256(options_.linkCodeKey, code));
}

// Stops at the first key that is over its limit; the keys before it have already been charged.
// Issuing and redeeming draw on the same limiter, so the "p:" and "a:" allowances are shared by
// both, and the prefixes keep players, addresses and devices apart.
std::optional<ApiResponse> Api::LinkRateLimited(const std::vector<std::string>& keys) {
    for (const std::string& key : keys) {
        if (int64_t wait = linkAttempts_.Take(key, Now())) {
            ApiResponse r = Error(429, "rate_limited", "too many link code attempts; try again later");
            r.headers.emplace_back("Retry-After", std::to_string(wait));
            return r;
        }
    }
    return std::nullopt;
}

ApiResponse Api::IssueLinkCode(const ApiRequest& request, const Caller& caller, const std::vector<std::string>&) {
    std::vector<std::string> keys = {"p:" + caller.playerId};
    if (options_.linkLimitByAddress) keys.push_back("a:" + request.remoteAddr);
    if (auto limited = LinkRateLimited(keys)) return *limited;
    const std::string code = MakeLinkCode();
    const int64_t expiresMs = Now() + options_.linkCodeLifetimeSec * 1000;
    // Only the hash is stored. The code itself is in the answer and is not logged, so a player who
    // loses it has to ask for a new one.
    store_.SetLinkCode(caller.playerId, LinkCodeHash(code), expiresMs, Now());
    spdlog::info("link code issued for player {}", caller.playerId);
    return Json(201, {{"code", code},
                      {"expires_at", FormatTimestamp(expiresMs)},
                      {"valid_seconds", options_.linkCodeLifetimeSec}});
}

ApiResponse Api::RedeemLinkCode(const ApiRequest& request, const Caller&, const std::vector<std::string>&) {
    auto body = ParseBody(request.body, kMaxJsonString);
    if (!body) return Error(400, "bad_json", "the body is not a JSON object within the limits");
    DeviceCredentials device;
    if (auto refused = ReadDevice(*body, device)) return *refused;
    auto typed = StringField(*body, "code");
    if (!typed) return Error(400, "bad_json", "code must be a string");

    // Limited before anything is looked up: per address, per device and per the device's
    // player, so guessing costs time whoever asks.
    auto current = store_.FindPlayerByDevice(device.deviceId);
    std::vector<std::string> keys = {"d:" + device.deviceId};
    if (options_.linkLimitByAddress) keys.push_back("a:" + request.remoteAddr);
    if (current) keys.push_back("p:" + current->id);
    if (auto limited = LinkRateLimited(keys)) return *limited;
    // A device that already has a player must prove itself with its secret before it can move to
    // another. The test comes after the limiter, so wrong secrets use up attempts just as wrong
    // codes do.
    if (current && !SecretMatches(device, current->secretHash)) return WrongSecret(current->id);

    // One answer for a code that is malformed, unknown, used or expired: nothing in it says
    // whether it ever belonged to a player.
    auto refused = [] { return Error(401, "bad_link_code", "the link code is wrong, used or expired"); };
    auto code = LinkCodeText::Normalize(*typed);
    if (!code) return refused();
    // A device we do not know yet joins with a new secret of its own.
    const std::string newSecret = current ? "" : NewDeviceSecret();
    // A known device passes the hash it already has and so keeps its secret; a new one passes the
    // hash of the secret that the answer below hands out. The code is looked up by its hash, in
    // the normalised form that was hashed when it was issued.
    auto player = store_.LinkDevice(LinkCodeHash(*code), Now(), device.deviceId,
                                    current ? current->secretHash : crypto::Sha256Hex(newSecret));
    if (!player) {
        spdlog::info("link code refused for a device");
        return refused();
    }
    // Replaces any remembered owner at once. Left in place, the old entry would still match the
    // device's earlier tokens, and they could pass here until it aged out.
    RememberOwner(device.deviceId, player->id);
    if (current && current->id != player->id)
        spdlog::info("device linked: it leaves player {} for player {}", current->id, player->id);
    else
        spdlog::info("device linked to player {}", player->id);
    return SignedIn(200, *player, device.deviceId, newSecret);
}

ApiResponse Api::ListDevices(const ApiRequest&, const Caller& caller, const std::vector<std::string>&) {
    json list = json::array();
    for (const DeviceRow& d : store_.ListDevices(caller.playerId))
        list.push_back({{"device_id", d.deviceId},
                        {"added", FormatTimestamp(d.addedMs)},
                        {"this_device", d.deviceId == caller.deviceId}});
    return Json(200, {{"devices", list}});
}

ApiResponse Api::RemoveDevice(const ApiRequest&, const Caller& caller, const std::vector<std::string>& args) {
    if (!Matches(args[0], kIdPattern))
        return Error(400, "bad_device_id", "device ids are 8 to 128 of A-Z a-z 0-9 _ . : -");
    switch (store_.RemoveDevice(caller.playerId, args[0])) {
        case RemoveDeviceOutcome::Removed:
            // Drops the remembered match, which could otherwise let the removed device's tokens
            // pass until it aged out. DeviceOwner then reads the store, finds another owner or
            // none, and Authenticate refuses.
            RememberOwner(args[0], std::nullopt);
            spdlog::info("player {} removed one of their devices", caller.playerId);
            return Json(200, {{"removed", args[0]}});
        case RemoveDeviceOutcome::NotFound: return Error(404, "not_found", "no device of this player has that id");
        // Sign-in finds a player through a device, so a player without one could not be reached
        // again.
        case RemoveDeviceOutcome::LastDevice:
            return Error(409, "last_device", "a player keeps at least one device");
    }
    return Error(500, "internal", "the request could not be completed");
}

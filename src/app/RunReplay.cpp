/*
 * Converts a RunReplay to its line-based text and back, and compares two outcomes. FromText splits
 * each line into words, picks the field by the first word and checks word count and range; after
 * the loop it checks that the parts fit together. The first failure ends the reading with its
 * reason in `error`, and no partly filled replay is returned.
 */
#include "app/RunReplay.h"

#include <array>
#include <charconv>
#include <sstream>

namespace {
// Indexed by the numeric value of Kind, both when writing and when reading, so the order must
// follow the enum: Revive is 3 and "revive" stands at index 3.
constexpr std::array<const char*, 6> kKindNames{"start", "press", "tutorial", "revive", "pause", "currency"};
constexpr std::string_view kPasses = "surle";

std::optional<RunReplay::Kind> KindFromName(const std::string& name) {
    for (size_t i = 0; i < kKindNames.size(); ++i)
        if (name == kKindNames[i]) return static_cast<RunReplay::Kind>(i);
    return std::nullopt;
}

// A whole decimal number within [lo, hi]; nothing else on the word.
template <typename T>
bool ParseInt(const std::string& word, T& out, T lo, T hi) {
    // from_chars stops at the first character that does not fit and still reports success, so the
    // end position is checked too: "12x" yields 12 but is refused. On failure `out` keeps its old
    // value.
    T v{};
    const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (ec != std::errc() || end != word.data() + word.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}
}  // namespace

std::string RunReplay::ToText() const {
    std::ostringstream out;
    // Sixteen hex digits and the terminating zero; a fingerprint of 255 is written as
    // 00000000000000ff.
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(tables));
    out << "skyhop-run " << kVersion << "\ngame " << game << "\ncontent " << content << "\ntables " << hash
        << "\nseed " << seed << "\ncharacter " << profile.character << "\nboost " << profile.boost << "\nlevels";
    for (const auto& [type, level] : profile.levels) out << ' ' << type << ':' << level;
    out << "\ntutorial " << (profile.tutorial ? 1 : 0) << "\nfree-revives-used " << profile.freeRevivesUsed
        << "\nticks " << outcome.ticks << '\n';
    for (const Event& e : events)
        out << "e " << e.tick << ' ' << e.pass << ' ' << kKindNames[static_cast<size_t>(e.kind)] << ' ' << e.value
            << '\n';
    // The reader splits on whitespace, so an empty death cause would leave this line one word
    // short; "-" holds its place and is turned back into an empty string.
    out << "outcome score " << outcome.score << " coins " << outcome.coins << " row " << outcome.highestRow
        << " stage " << outcome.stage << " death " << (outcome.death.empty() ? "-" : outcome.death) << "\nend\n";
    return out.str();
}

std::optional<RunReplay> RunReplay::FromText(const std::string& text, std::string& error) {
    RunReplay r;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "run replay line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    bool header = false, ended = false, sawTicks = false, sawOutcome = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream l(line);
        std::vector<std::string> w;
        for (std::string word; l >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& key = w[0];
        // For lines made of a key and a single value. ParseInt deduces one type from the field and
        // both bounds, so the bounds must have the field's own type, as with int64_t{0} for ticks.
        const auto one = [&](auto& out, auto lo, auto hi) { return w.size() == 2 && ParseInt(w[1], out, lo, hi); };
        if (!header) {
            int version = 0;
            if (key != "skyhop-run" || w.size() != 2 || !ParseInt(w[1], version, 0, 1 << 20))
                return fail("not a run replay");
            if (version != kVersion) return fail("version " + std::to_string(version) + " is not supported");
            header = true;
        } else if (key == "game" || key == "content") {
            if (w.size() != 2) return fail("bad " + key + " version");
            (key == "game" ? r.game : r.content) = w[1];
        } else if (key == "tables") {
            uint64_t h = 0;
            // With a wrong word count the result carries an error code, so the check below stops
            // at `ec` before it touches w[1].
            const auto [end, ec] = w.size() == 2 ? std::from_chars(w[1].data(), w[1].data() + w[1].size(), h, 16)
                                                 : std::from_chars_result{nullptr, std::errc::invalid_argument};
            if (ec != std::errc() || end != w[1].data() + w[1].size()) return fail("bad table fingerprint");
            r.tables = h;
        } else if (key == "seed") {
            if (!one(r.seed, 0u, UINT32_MAX)) return fail("bad seed");
        } else if (key == "character") {
            if (!one(r.profile.character, 0, 1 << 20)) return fail("bad character");
        } else if (key == "boost") {
            if (!one(r.profile.boost, 0, 1 << 20)) return fail("bad boost");
        } else if (key == "levels") {
            for (size_t i = 1; i < w.size(); ++i) {
                // "2:3" splits at index 1 into type 2 and level 3; "2:3:4" is refused because
                // "3:4" is not a whole number.
                const size_t colon = w[i].find(':');
                int type = 0, level = 0;
                if (colon == std::string::npos || !ParseInt(w[i].substr(0, colon), type, 0, 1 << 20) ||
                    !ParseInt(w[i].substr(colon + 1), level, 0, 1 << 20))
                    return fail("bad boost level '" + w[i] + "'");
                r.profile.levels[type] = level;
            }
        } else if (key == "tutorial") {
            int t = 0;
            if (!one(t, 0, 1)) return fail("bad tutorial flag");
            r.profile.tutorial = t == 1;
        } else if (key == "free-revives-used") {
            if (!one(r.profile.freeRevivesUsed, 0, 1 << 20)) return fail("bad free revive count");
        } else if (key == "ticks") {
            if (!one(r.outcome.ticks, int64_t{0}, kMaxTicks))
                return fail("bad tick count (at most " + std::to_string(kMaxTicks) + ")");
            sawTicks = true;
        } else if (key == "e") {
            Event e;
            const auto kind = w.size() == 5 ? KindFromName(w[3]) : std::nullopt;
            // A line without exactly five words has no kind, and that is tested first, so the
            // other words are read only when they exist.
            if (!kind || !ParseInt(w[1], e.tick, int64_t{0}, kMaxTicks) || w[2].size() != 1 ||
                kPasses.find(w[2][0]) == std::string_view::npos || !ParseInt(w[4], e.value, -1, 2))
                return fail("bad decision");
            // Equal ticks pass, since several decisions can fall in one tick. Refusing a falling
            // tick is what lets the last check of this method look at the final event alone.
            if (!r.events.empty() && e.tick < r.events.back().tick) return fail("decisions out of order");
            if (r.events.size() >= kMaxEvents) return fail("too many decisions");
            e.pass = w[2][0];
            e.kind = *kind;
            r.events.push_back(e);
        } else if (key == "outcome") {
            Outcome& o = r.outcome;
            // The key and five pairs of name and value make eleven words.
            if (w.size() != 11 || w[1] != "score" || w[3] != "coins" || w[5] != "row" || w[7] != "stage" ||
                w[9] != "death" || !ParseInt(w[2], o.score, int64_t{0}, INT64_MAX / 2) ||
                !ParseInt(w[4], o.coins, int64_t{0}, INT64_MAX / 2) || !ParseInt(w[6], o.highestRow, 0, INT32_MAX) ||
                !ParseInt(w[8], o.stage, 0, INT32_MAX))
                return fail("bad outcome");
            o.death = w[10] == "-" ? std::string() : w[10];
            sawOutcome = true;
        } else if (key == "end") {
            ended = true;
            break;
        } else {
            return fail("unknown entry '" + key + "'");
        }
    }
    if (!header) return fail("empty file");
    if (!ended) return fail("the file ends early (no 'end')");
    if (!sawTicks || !sawOutcome) return fail("no tick count or outcome");
    if (r.events.empty() || r.events.front().kind != Kind::Start) return fail("the run has no start");
    // The last event has the highest tick: with a run of 5400 ticks, a decision at 5400 passes and
    // one at 5401 is refused.
    if (r.events.back().tick > r.outcome.ticks) return fail("a decision after the run's end");
    return r;
}

// The figures are compared in a fixed order with ticks last, so a run that differs in both score
// and length is reported by its score. All six strings are built first; equal figures give an
// empty one, which the loop skips.
std::string RunReplay::FirstDifference(const Outcome& claimed, const Outcome& replayed) {
    const auto figure = [](const char* name, const auto& a, const auto& b) -> std::string {
        if (a == b) return {};
        std::ostringstream s;
        s << name << ": claimed " << a << ", replayed " << b;
        return s.str();
    };
    for (std::string d : {figure("score", claimed.score, replayed.score), figure("coins", claimed.coins, replayed.coins),
                          figure("highest row", claimed.highestRow, replayed.highestRow),
                          figure("stage", claimed.stage, replayed.stage),
                          figure("death cause", claimed.death.empty() ? "-" : claimed.death,
                                 replayed.death.empty() ? "-" : replayed.death),
                          figure("ticks", claimed.ticks, replayed.ticks)})
        if (!d.empty()) return d;
    return {};
}

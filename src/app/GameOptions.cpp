/*
 * Turns command-line words into one GameOptions value, or into an error text when a word does not
 * fit. Parser ties each flag to its target: most values go straight into the GameOptions it was
 * built with, while seeds, the size and the scripted inputs wait in Parser's own fields.
 * ParseGameOptions runs the parse first and then converts those waiting fields with the small
 * Parse helpers, which must come after it because they read what the parse collected. GameUsage
 * builds the same Parser just for its help text, so flags and help cannot drift apart.
 */
#include "app/GameOptions.h"

#include <CLI/CLI.hpp>
#include <cctype>
#include <climits>
#include <string>

#include "engine/StdCompat.h"

namespace {
// Succeeds only when the whole string is one number. "12x" stops at 'x' and fails, as do an empty
// string, a leading space or '+', and a value too large for long long. On failure `out` may
// already hold the digits read so far, so callers look at the result first.
bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = stdx::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// "X,Y" in canvas units.
bool ParsePoint(const std::string& v, Vec2& out) {
    // Splits at the first comma, so "1,2,3" leaves "2,3" for y and fails there. x may already be
    // written by then.
    const auto comma = v.find(',');
    return comma != std::string::npos && ToFloat(v.substr(0, comma), out.x) && ToFloat(v.substr(comma + 1), out.y);
}

// "X,Y@FRAME" in canvas units.
bool ParsePress(const std::string& v, ScriptedInput& out) {
    const auto at = v.find('@');
    long long frame = 0;
    // Frames count from 1 here; 0 and negative numbers are refused.
    if (at == std::string::npos || !ParsePoint(v.substr(0, at), out.position) || !ToInt(v.substr(at + 1), frame) ||
        frame < 1)
        return false;
    out.kind = ScriptedInput::Kind::Press;
    out.frame = frame;
    return true;
}

// "X1,Y1:X2,Y2@FRAME": pressed at the first point on FRAME, released at the second.
bool ParseDrag(const std::string& v, ScriptedInput& out) {
    const auto colon = v.find(':');
    if (colon == std::string::npos || !ParsePoint(v.substr(0, colon), out.to)) return false;
    // `out.to` is only a parking place for the first point, because ParsePress below fills
    // `out.position` with the second one. For "10,20:30,40@5" ParsePress sees "30,40@5"; the lines
    // after it then move 30,40 to `to` and put 10,20 back into `position`.
    const Vec2 from = out.to;
    if (!ParsePress(v.substr(colon + 1), out)) return false;
    out.to = out.position;
    out.position = from;
    // Has to follow ParsePress, which sets the kind to Press.
    out.kind = ScriptedInput::Kind::Drag;
    return true;
}

// "host" or "host:port": letters, digits, dots, dashes, and brackets for IPv6.
bool IsHostPort(const std::string& v) {
    if (v.empty()) return false;
    // The cast matters: isalnum is undefined for a negative char, which a non-ASCII byte can be.
    for (char c : v)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' &&
            c != ']')
            return false;
    return true;
}

// "NAME@FRAME".
bool ParseKey(const std::string& v, ScriptedInput& out) {
    const auto at = v.find('@');
    long long frame = 0;
    if (at == std::string::npos || !ToInt(v.substr(at + 1), frame) || frame < 1) return false;
    out.kind = ScriptedInput::Kind::Key;
    out.key = KeyCodeFromName(v.substr(0, at));
    out.frame = frame;
    // An unknown name comes back as KeyCode::None and makes the whole value fail. The other fields
    // of `out` are filled by then, so a caller must drop it on false.
    return out.key != KeyCode::None;
}

// "TEXT@FRAME": typed as a keyboard's text input sends it (the last '@' starts the frame).
bool ParseText(const std::string& v, ScriptedInput& out) {
    const auto at = v.rfind('@');
    long long frame = 0;
    // Searching from the end lets the text hold '@' itself: "a@b@12" types "a@b" on frame 12.
    // Empty text, as in "@12", is refused.
    if (at == std::string::npos || at == 0 || !ToInt(v.substr(at + 1), frame) || frame < 1) return false;
    out.kind = ScriptedInput::Kind::Text;
    out.text = v.substr(0, at);
    out.frame = frame;
    return true;
}

// Whole numbers are read in base 10 only (CLI11 alone would read "010" as octal and "0x10" as hex).
// The ten languages the captions are written in.
constexpr const char* kLanguageCodes[] = {"en", "ko", "pt", "es", "fr", "de", "ja", "zh", "pl", "id"};
std::string LanguageList() {
    std::string out;
    for (const char* code : kLanguageCodes) out += (out.empty() ? "" : ", ") + std::string(code);
    return out;
}

// Rewrites the value into plain decimal before CLI11 converts it: "010" becomes "10" and so reads
// as ten, while "0x10" is refused at the 'x'. CLI11 takes an empty returned string as success and
// any other as the error message. Attached with transform, it runs ahead of the Range checks.
const CLI::Validator kDecimal(
    [](std::string& v) {
        long long n = 0;
        if (!ToInt(v, n)) return "not a whole number: " + v;
        v = std::to_string(n);
        return std::string();
    },
    "", "decimal");

const CLI::Validator kHostPort(
    [](std::string& v) { return IsHostPort(v) ? std::string() : "want host or host:port, got " + v; }, "",
    "host:port");

// "WxH", each side 64..8192 pixels.
bool ParseSize(const std::string& v, GameOptions& o) {
    const auto x = v.find('x');
    long long w = 0, h = 0;
    // Both sides are range-checked as long long before the casts to int, and `o` is written only
    // when the whole text is good. The separator is a lowercase 'x'.
    if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 ||
        h < 64 || w > 8192 || h > 8192)
        return false;
    o.width = static_cast<int>(w);
    o.height = static_cast<int>(h);
    return true;
}

// Options hold references into the GameOptions passed to the constructor and into this object's
// own fields, so both must stay alive and in place until the parse is over.
struct Parser {
    CLI::App app{"Skyhop: climb an endless column of footholds.", "skyhop"};
    // -1 means the flag was not given. The Range checks on both seeds start at 0, so the command
    // line cannot produce it.
    long long seed = -1;
    long long stallSeed = -1;
    std::string size;
    std::vector<std::string> presses, keys, drags, texts, views;
    // Kept so that ParseGameOptions can recognise these four in CLI11's parse order. The app owns
    // the options.
    CLI::Option* press = nullptr;
    CLI::Option* text = nullptr;
    CLI::Option* key = nullptr;
    CLI::Option* drag = nullptr;

    explicit Parser(GameOptions& o) {
        app.set_help_flag();  // --help is an ordinary flag, so a bad flag beside it is still reported
        // Just sets a bool and lets parsing go on; printing GameUsage is left to the caller.
        app.add_flag("-h,--help", o.help, "print this help and exit");
        app.add_flag("--headless", o.headless, "run without a window, 1/60 s ticks on a scripted clock");
        app.add_flag("--offscreen", o.offscreen,
                     "like --headless, but draw into an image (for --screenshot)");
        // The upper limit is the largest int because the field is an int, and the lower one keeps
        // the -1 default, which means no limit, from being typed.
        app.add_option("--frames", o.frames, "stop after N ticks (1/60 s each)")
            ->type_name("N")
            ->transform(kDecimal)
            ->check(CLI::Range(1LL, static_cast<long long>(INT_MAX)));
        app.add_option("--seed", seed, "seed the random generator")
            ->type_name("S")
            ->transform(kDecimal)
            ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
        app.add_option("--data-dir", o.dataDir, "where settings and saves live")->type_name("DIR");
        app.add_option("--content", o.contentDir, "the installed content folder")->type_name("DIR");
        app.add_option("--screenshot", o.screenshot,
                       "write a PNG after the last frame (window or --offscreen)")
            ->type_name("FILE");
        app.add_option("--report", o.report, "write a JSON report after the last frame")->type_name("FILE");
        // The check parses into a throwaway GameOptions just to validate. The text stays in `size`
        // and is applied after the parse.
        app.add_option("--size", size, "window or image size in pixels, e.g. 720x1280")
            ->type_name("WxH")
            ->check(CLI::Validator(
                [](std::string& v) {
                    GameOptions probe;
                    return ParseSize(v, probe) ? std::string() : "want WxH with sides 64..8192, got " + v;
                },
                "", "size"));
        app.add_option("--lang", o.lang, "language (" + LanguageList() + ")")
            ->type_name("CODE")
            ->check(CLI::Validator(
                [](std::string& v) {
                    // Only a lowercase copy is compared, and the value is stored as typed: "KO"
                    // passes and `lang` holds "KO".
                    std::string lower;
                    for (char c : v) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
                    for (const char* code : kLanguageCodes)
                        if (lower == code) return std::string();
                    return "want one of " + LanguageList() + ", got " + v;
                },
                "", "language"));
        // With allow_extra_args(false) each flag takes exactly one value. A vector option would
        // otherwise also swallow the bare words after it, so "--press 1,2@3 4,5@6" is an error
        // here instead of two presses.
        press = app.add_option("--press", presses,
                               "scripted press at canvas point X,Y on frame FRAME (repeatable)")
                    ->type_name("X,Y@FRAME")
                    ->allow_extra_args(false);
        key =
            app.add_option("--key", keys, "scripted key (Escape, Left, Down, Right, A, S, D …) (repeatable)")
                ->type_name("NAME@FRAME")
                ->allow_extra_args(false);
        drag = app.add_option("--drag", drags,
                              "scripted drag from canvas point X1,Y1 to X2,Y2 starting on frame FRAME (repeatable)")
                   ->type_name("X1,Y1:X2,Y2@FRAME")
                   ->allow_extra_args(false);
        text = app.add_option("--type", texts, "scripted typing into the text field on screen (repeatable)")
                   ->type_name("TEXT@FRAME")
                   ->allow_extra_args(false);
        app.add_option("--view", views, "open a screen by name (UI_Shop, UI_Upgrade, UI_Quest …) on frame FRAME")
            ->type_name("SCREEN@FRAME")
            ->allow_extra_args(false);
        // A callback, since an ordinary flag would set the bool to true and this one has to clear
        // it.
        app.add_flag_callback(
            "--no-audio", [&o] { o.audio = false; }, "silent");
        app.add_option("--bot-revive", o.botRevive, "the bot's answer to the revive offer: ad, coin or no")
            ->check(CLI::IsMember({"ad", "coin", "no"}));
        app.add_option("--runs", o.runs, "end cleanly after the N-th results screen")
            ->type_name("N")
            ->check(CLI::Range(1, INT_MAX));
        // `online` stays empty unless this flag or --online is given, which leaves the internet
        // check to decide.
        app.add_flag_callback(
            "--offline", [&o] { o.online = false; }, "act as if there were no internet connection");
        app.add_flag_callback(
            "--online", [&o] { o.online = true; }, "skip the internet check: always connected");
        app.add_option("--ad-fill", o.adFill, "share of ad requests the simulated ad network fills (0 to 1)")
            ->check(CLI::Range(0.0f, 1.0f));
        app.add_flag("--asset-bundle", o.assetBundle,
                     "download the tables from the asset server (default: installed folder)");
        app.add_option("--asset-server", o.assetServer, "the asset server's host and port")
            ->type_name("H:P")
            ->check(kHostPort);
        app.add_option("--time-server", o.timeServer, "the web server whose date header sets the game clock")
            ->type_name("H[:P]")
            ->check(kHostPort);
        app.add_option("--clock-offset", o.clockOffset,
                       "seconds added to the game clock and the device date (try 86400 for tomorrow)")
            ->type_name("SECONDS")
            ->check(CLI::Range(-3.0e9, 3.0e9));
        // Extra arguments are not turned off here, so one flag may list several frames:
        // "--focus-loss 10 20".
        app.add_option("--focus-loss", o.focusLoss, "the window loses focus on frame FRAME (repeatable)")
            ->type_name("FRAME")
            ->check(CLI::Range(0, INT_MAX));
        app.add_option("--focus-gain", o.focusGain, "the window gets focus back on frame FRAME (repeatable)")
            ->type_name("FRAME")
            ->check(CLI::Range(0, INT_MAX));
        app.add_option("--services", o.servicesServer,
                       "the online services server (sign-in, ranking, cloud save); none: offline")
            ->type_name("H:P")
            ->check(kHostPort);
        app.add_flag("--bot", o.bot, "a bot plays: starts runs from the lobby and climbs");
        app.add_option("--bot-skill", o.botSkill, "0..1 (default 1); lower makes the bot press late and on wrong sides")
            ->type_name("X")
            ->check(CLI::Range(0.0f, 1.0f));
        app.add_option("--record-input", o.recordInput,
                       "write every press and key with its frame number (a replay file)")
            ->type_name("FILE");
        app.add_option("--display-hz", o.displayHz, "headless: the display rate a frame stands for (ticks stay 1/60 s)")
            ->type_name("HZ")
            ->check(CLI::Range(10, 500));
        app.add_option("--stalls", stallSeed, "headless: random stalls between frames, from seed S")
            ->type_name("S")
            ->transform(kDecimal)
            ->check(CLI::Range(0LL, static_cast<long long>(UINT_MAX)));
        app.add_flag_callback(
            "--no-vsync", [&o] { o.vsync = false; }, "a window does not wait for the display");
        app.add_option("--verify-replay", o.verifyReplay,
                       "re-simulate a run replay headless; exit 0 when its outcome holds, 1 naming what differs")
            ->type_name("FILE");
        app.add_option("--replay", o.replay, "feed a recorded session back (its seed and frame count included)")
            ->type_name("FILE");
    }
};
}  // namespace

// The text is built on the first call and kept in a static, so the returned pointer stays valid
// after the temporary Parser and its options are gone.
const char* GameUsage() {
    static const std::string text = [] {
        GameOptions unused;
        return Parser(unused).app.help();
    }();
    return text.c_str();
}

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions o;
    Parser p(o);
    try {
        // CLI11 takes a vector in reverse and pops words from its back, hence the reversed copy.
        // `args` must not include the program name, which would count as an unexpected word.
        p.app.parse(std::vector<std::string>(args.rbegin(), args.rend()));
    } catch (const CLI::ParseError& e) {
        error = e.what();
        return std::nullopt;
    }
    // Offscreen implies headless, so code that asks only about `headless` covers both.
    if (o.offscreen) o.headless = true;
    // The cast loses nothing, because the Range check capped the seed at UINT_MAX.
    if (p.seed >= 0) o.seed = static_cast<unsigned>(p.seed);
    if (p.stallSeed >= 0) o.stalls = static_cast<unsigned>(p.stallSeed);
    // The result can be ignored: the option's check has already accepted this very text. Without
    // --size, width and height stay 0.
    if (!p.size.empty()) ParseSize(p.size, o);
    // Scripted inputs keep the order in which they were given, presses, drags and keys mixed.
    struct Scripted {
        const CLI::Option* option;
        const std::vector<std::string>* values;
        bool (*parse)(const std::string&, ScriptedInput&);
        const char* flag;
        // Index of the next unread value of this kind.
        size_t next = 0;
    };
    Scripted kinds[] = {{p.press, &p.presses, ParsePress, "--press "},
                        {p.key, &p.keys, ParseKey, "--key "},
                        {p.drag, &p.drags, ParseDrag, "--drag "},
                        {p.text, &p.texts, ParseText, "--type "}};
    // CLI11 keeps values per option, which loses the order between kinds, so the parse order is
    // walked to merge them again. "--key Left@5 --press 1,2@3 --key Right@9" visits key, press,
    // key and takes keys[0], presses[0], keys[1]. The script therefore follows the command line
    // and is not sorted by frame. Options of other kinds match no entry and are passed over.
    for (const CLI::Option* opt : p.app.parse_order()) {
        for (Scripted& k : kinds) {
            if (opt != k.option) continue;
            const std::string& v = k.values->at(k.next++);
            ScriptedInput s;
            if (!k.parse(v, s)) {
                error = std::string("bad ") + k.flag + v;
                return std::nullopt;
            }
            o.script.push_back(s);
        }
    }
    for (const std::string& v : p.views) {
        const auto at = v.find('@');
        long long frame = 0;
        // The screen name must not be empty, but whether such a screen exists is not checked here.
        // Views go into a list of their own, so their order relative to the scripted inputs is not
        // kept.
        if (at == std::string::npos || at == 0 || !ToInt(v.substr(at + 1), frame) || frame < 1) {
            error = "bad --view " + v + " (want SCREEN@FRAME)";
            return std::nullopt;
        }
        o.views.push_back({v.substr(0, at), frame});
    }
    return o;
}

#include "app/GameOptions.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace {
bool ToInt(const std::string& s, long long& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

bool ToFloat(const std::string& s, float& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc{} && p == s.data() + s.size();
}

// "X,Y@FRAME" in canvas units.
bool ParsePress(const std::string& v, ScriptedInput& out) {
    const auto comma = v.find(','), at = v.find('@');
    if (comma == std::string::npos || at == std::string::npos || at < comma) return false;
    long long frame = 0;
    if (!ToFloat(v.substr(0, comma), out.position.x) || !ToFloat(v.substr(comma + 1, at - comma - 1), out.position.y) ||
        !ToInt(v.substr(at + 1), frame) || frame < 1)
        return false;
    out.kind = ScriptedInput::Kind::Press;
    out.frame = frame;
    return true;
}

// "host" or "host:port": letters, digits, dots, dashes, and brackets for IPv6.
bool IsHostPort(const std::string& v) {
    if (v.empty()) return false;
    for (char c : v)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != ':' && c != '[' && c != ']')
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
    return out.key != KeyCode::None;
}
}  // namespace

const char* GameUsage() {
    return "usage: skyhop [options]\n"
           "  --headless            run without a window at a fixed 1/60 s per frame\n"
           "  --offscreen           like --headless, but draw into an image (for --screenshot)\n"
           "  --frames N            stop after N frames\n"
           "  --seed S              seed the random generator\n"
           "  --data-dir DIR        where settings and saves live\n"
           "  --content DIR         the installed content folder\n"
           "  --screenshot FILE     write a PNG after the last frame (window or --offscreen)\n"
           "  --report FILE         write a JSON report after the last frame\n"
           "  --size WxH            window or image size in pixels\n"
           "  --lang CODE           language (en, ko, pt, es, fr, de, ja, zh, pl, id)\n"
           "  --press X,Y@FRAME     scripted press at canvas point X,Y on frame FRAME (repeatable)\n"
           "  --key NAME@FRAME      scripted key (Escape, Left, Down, Right, A, S, D …) (repeatable)\n"
           "  --view SCREEN@FRAME   open a screen by name (UI_Shop, UI_Upgrade, UI_Quest …) on frame FRAME\n"
           "  --no-audio            silent\n"
           "  --asset-bundle        download the tables from the asset server (default: installed folder)\n"
           "  --asset-server H:P    the asset server's host and port\n"
           "  --time-server H[:P]   the web server whose date header sets the game clock\n";
}

std::optional<GameOptions> ParseGameOptions(const std::vector<std::string>& args, std::string& error) {
    GameOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size()) {
                error = "missing value after " + a;
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        long long n = 0;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--offscreen") {
            o.headless = o.offscreen = true;
        } else if (a == "--no-audio") {
            o.audio = false;
        } else if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--frames") {
            if (!value(v)) return std::nullopt;
            if (!ToInt(v, n) || n < 0) {
                error = "bad --frames " + v;
                return std::nullopt;
            }
            o.frames = static_cast<int>(n);
        } else if (a == "--seed") {
            if (!value(v)) return std::nullopt;
            if (!ToInt(v, n) || n < 0) {
                error = "bad --seed " + v;
                return std::nullopt;
            }
            o.seed = static_cast<unsigned>(n);
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
        } else if (a == "--content") {
            if (!value(o.contentDir)) return std::nullopt;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return std::nullopt;
        } else if (a == "--report") {
            if (!value(o.report)) return std::nullopt;
        } else if (a == "--lang") {
            if (!value(o.lang)) return std::nullopt;
        } else if (a == "--asset-bundle") {
            o.assetBundle = true;
        } else if (a == "--asset-server" || a == "--time-server") {
            if (!value(v)) return std::nullopt;
            if (!IsHostPort(v)) {
                error = "bad " + a + " " + v + " (want host or host:port)";
                return std::nullopt;
            }
            (a == "--asset-server" ? o.assetServer : o.timeServer) = v;
        } else if (a == "--size") {
            if (!value(v)) return std::nullopt;
            const auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ToInt(v.substr(0, x), w) || !ToInt(v.substr(x + 1), h) || w < 64 ||
                h < 64 || w > 8192 || h > 8192) {
                error = "bad --size " + v + " (want WxH, e.g. 720x1280)";
                return std::nullopt;
            }
            o.width = static_cast<int>(w);
            o.height = static_cast<int>(h);
        } else if (a == "--press" || a == "--key") {
            if (!value(v)) return std::nullopt;
            ScriptedInput s;
            if (!(a == "--press" ? ParsePress(v, s) : ParseKey(v, s))) {
                error = "bad " + a + " " + v;
                return std::nullopt;
            }
            o.script.push_back(s);
        } else if (a == "--view") {
            if (!value(v)) return std::nullopt;
            const auto at = v.find('@');
            long long frame = 0;
            if (at == std::string::npos || at == 0 || !ToInt(v.substr(at + 1), frame) || frame < 1) {
                error = "bad --view " + v + " (want SCREEN@FRAME)";
                return std::nullopt;
            }
            o.views.push_back({v.substr(0, at), frame});
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    return o;
}

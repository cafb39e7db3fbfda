/*
 * Opens web links and links to existing local files, and refuses everything else with a warning. A
 * file link is decoded to a path, checked, and encoded again, so what gets opened is built from
 * the checked path and not from the caller's text. A web link is passed on unchanged. An installed
 * handler takes the place of SDL, after the same checks.
 */
#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include <cctype>
#include <filesystem>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace UrlOpener {
namespace {
std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> h;
    return h;
}

// Only s is lowered, so the prefix must be given in lower case.
bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Percent-decoding of a path; nullopt for a broken escape, an encoded NUL or slash (a name with
// one could point elsewhere than it reads) or a control character.
std::optional<std::string> DecodePath(const std::string& encoded) {
    std::string out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(encoded[i]);
        if (c == '%') {
            // Both digits must be there: "%4" at the end of the text is refused.
            if (i + 2 >= encoded.size()) return std::nullopt;
            const int hi = HexValue(encoded[i + 1]), lo = HexValue(encoded[i + 2]);
            if (hi < 0 || lo < 0) return std::nullopt;
            // "%20" gives 2 * 16 + 0 = 32, a space. Only an encoded slash is refused; plain ones
            // pass as separators.
            c = static_cast<unsigned char>(hi * 16 + lo);
            if (c == '/') return std::nullopt;
            i += 2;
        }
        // Decoded and plain bytes both pass through here, which is how "%00" is caught. Bytes from
        // 0x80 up are kept, so UTF-8 names work.
        if (c < 0x20 || c == 0x7f) return std::nullopt;
        out.push_back(static_cast<char>(c));
    }
    return out;
}
}  // namespace

bool IsWebLink(const std::string& url) {
    if (!(StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://"))) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters inside a link
    return true;
}

std::string FileUrl(const std::string& absolutePath) {
    static const char* kHex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : absolutePath) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url.push_back(static_cast<char>(c));
        } else {
            url.push_back('%');
            url.push_back(kHex[c >> 4]);
            url.push_back(kHex[c & 15]);
        }
    }
    return url;
}

std::optional<std::string> ExistingFileOf(const std::string& url) {
    std::string rest;
    // The cut leaves the last slash of the prefix in place, as the start of the path; 16 does the
    // same for the localhost form.
    if (StartsWithNoCase(url, "file:///")) rest = url.substr(7);
    else if (StartsWithNoCase(url, "file://localhost/")) rest = url.substr(16);
    else return std::nullopt;
    // A plain "?" or "#" would begin a query or fragment. A file name containing one must have it
    // encoded, as FileUrl does.
    if (rest.find_first_of("?#") != std::string::npos) return std::nullopt;
    const std::optional<std::string> path = DecodePath(rest);
    if (!path) return std::nullopt;
    const fs::path p(*path);
    if (!p.is_absolute()) return std::nullopt;
    // Runs on the decoded path, so "%2e%2e" is caught just like "..".
    for (const fs::path& step : p.relative_path())
        if (step == "." || step == "..") return std::nullopt;
    // With the error code a missing or unreadable path gives false instead of an exception.
    std::error_code ec;
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return *path;
}

bool Open(const std::string& url) {
    std::string link = url;
    // Any "file:" link is settled in this branch, so a malformed one is refused here and never
    // tried as a web link.
    if (StartsWithNoCase(url, "file:")) {
        const std::optional<std::string> file = ExistingFileOf(url);
        if (!file) {
            LOG_WARN("link '{}' names no file of ours to show; not opened", url);
            return false;
        }
        link = FileUrl(*file);
    } else if (!IsWebLink(url)) {
        LOG_WARN("link '{}' is not a web link; not opened", url);
        return false;
    }
    if (Handler()) return Handler()(link);
    if (SDL_OpenURL(link.c_str()) != 0) {
        LOG_WARN("link '{}' could not be opened: {}", link, SDL_GetError());
        return false;
    }
    return true;
}

void SetHandler(std::function<bool(const std::string&)> handler) {
    Handler() = std::move(handler);
}

}  // namespace UrlOpener

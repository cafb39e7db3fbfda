#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include <cctype>

#include "engine/Log.h"

namespace UrlOpener {
namespace {
std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> h;
    return h;
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
    for (size_t i = 0; prefix[i]; ++i)
        if (i >= s.size() || std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
    return true;
}
}  // namespace

bool IsWebLink(const std::string& url) {
    if (!(StartsWithNoCase(url, "https://") || StartsWithNoCase(url, "http://"))) return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7f) return false;  // no spaces or control characters inside a link
    return true;
}

bool Open(const std::string& url) {
    if (!IsWebLink(url)) {
        LOG_WARN("link '{}' is not a web link; not opened", url);
        return false;
    }
    if (Handler()) return Handler()(url);
    if (SDL_OpenURL(url.c_str()) != 0) {
        LOG_WARN("link '{}' could not be opened: {}", url, SDL_GetError());
        return false;
    }
    return true;
}

void SetHandler(std::function<bool(const std::string&)> handler) {
    Handler() = std::move(handler);
}

}  // namespace UrlOpener

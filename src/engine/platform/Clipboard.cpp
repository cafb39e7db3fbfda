/*
 * Copies text through an installed handler or else through SDL, and answers false when the copy
 * fails.
 */
#include "engine/platform/Clipboard.h"

#include <SDL.h>

#include "engine/Log.h"

namespace Clipboard {
namespace {
std::function<bool(const std::string&)>& Handler() {
    static std::function<bool(const std::string&)> h;
    return h;
}
}  // namespace

bool SetText(const std::string& text) {
    // The handler's answer is final: a false from it does not fall back to SDL.
    if (Handler()) return Handler()(text);
    // SDL keeps the clipboard through the window's video subsystem.
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        LOG_WARN("clipboard: no window, text not copied");
        return false;
    }
    if (SDL_SetClipboardText(text.c_str()) != 0) {
        LOG_WARN("clipboard: {}", SDL_GetError());
        return false;
    }
    return true;
}

// An empty function tests false in SetText, which brings SDL back.
void SetHandler(std::function<bool(const std::string&)> handler) { Handler() = std::move(handler); }
}  // namespace Clipboard

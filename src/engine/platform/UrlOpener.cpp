#include "engine/platform/UrlOpener.h"

#include <SDL.h>

#include "engine/Log.h"

void UrlOpener::OpenURL(const std::string& url) {
    lastOpened = url;
    if (recordOnly) return;
    if (SDL_OpenURL(url.c_str()) != 0) LOG_WARN("link '{}' could not be opened: {}", url, SDL_GetError());
}

#pragma once
// Opens a link in the system's browser or store app. Headless runs and tests only record it.
#include <string>

class UrlOpener {
public:
    static void OpenURL(const std::string& url);
    static inline std::string lastOpened;  // the last link asked for
    static inline bool recordOnly = false; // true: remember the link, open nothing
};

#pragma once
// Opens an outside link in the player's browser. Only http and https links are opened; anything
// else is refused with a log line. Headless runs and tests swap the opener for their own.
#include <functional>
#include <string>

namespace UrlOpener {
// True when the link was handed on.
bool Open(const std::string& url);
// Whether the link is one we hand to a browser at all.
bool IsWebLink(const std::string& url);
// Replaces the browser (empty: the system's); the function gets only web links.
void SetHandler(std::function<bool(const std::string&)> handler);
}  // namespace UrlOpener

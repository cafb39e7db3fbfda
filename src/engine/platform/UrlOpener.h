#pragma once
// Opens an outside link in the player's browser, or a picture of ours in the desktop's viewer.
// Only http and https links and file links to existing files are opened; anything else is refused
// with a log line. Headless runs and tests swap the opener for their own.
#include <functional>
#include <optional>
#include <string>

namespace UrlOpener {
// True when the link was handed on.
bool Open(const std::string& url);
// Whether the link is one we hand to a browser at all.
bool IsWebLink(const std::string& url);
// "file:///…" for an absolute path, each byte outside the unreserved set and "/" percent-encoded.
std::string FileUrl(const std::string& absolutePath);
// The file a "file:///…" (or "file://localhost/…") link names, when it is an absolute path to an
// existing regular file with no "." or ".." step, no encoded NUL or slash and no control character.
std::optional<std::string> ExistingFileOf(const std::string& url);
// Replaces the browser and the viewer (empty: the system's); the function gets only links that
// passed the checks above, file links rewritten in FileUrl's form.
void SetHandler(std::function<bool(const std::string&)> handler);
}  // namespace UrlOpener

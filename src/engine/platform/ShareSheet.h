#pragma once
// The operating system's share operation: one image file and a text handed to whatever shows
// them. On the desktop the game installs its own popup; tests install a recorder. With nothing
// installed the request goes to the log.
#include <functional>
#include <string>

struct ShareRequest {
    std::string imagePath;  // absolute path of a PNG
    std::string text;
};

namespace ShareSheet {
// True when something took the request.
bool Share(const ShareRequest& request);
void SetHandler(std::function<bool(const ShareRequest&)> handler);
}  // namespace ShareSheet

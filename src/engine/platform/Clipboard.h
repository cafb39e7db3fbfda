#pragma once
// The desktop's clipboard (text only). Headless runs and tests swap it for their own.
#include <functional>
#include <string>

namespace Clipboard {
// True when the text was handed over.
bool SetText(const std::string& text);
// Replaces the system clipboard (empty: the system's again).
void SetHandler(std::function<bool(const std::string&)> handler);
}  // namespace Clipboard

#pragma once
// Runs a helper program of the desktop directly (no shell: the arguments reach it as they are)
// and reads what it prints.
#include <optional>
#include <string>
#include <vector>

namespace Subprocess {
// argv[0] is looked up on PATH. Its standard output; nullopt when the program is missing, fails,
// prints more than `maxBytes` or runs longer than `timeoutSeconds` (it is then killed).
std::optional<std::string> Output(const std::vector<std::string>& argv, double timeoutSeconds = 2.0,
                                  size_t maxBytes = 64 * 1024);
}  // namespace Subprocess

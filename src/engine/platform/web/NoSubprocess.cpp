// A page runs no helper programs: every question for one goes unanswered, and the callers fall
// back as they do when the program is missing.
#include "engine/platform/Subprocess.h"

namespace Subprocess {
std::optional<std::string> Output(const std::vector<std::string>&, double, size_t) { return std::nullopt; }
}  // namespace Subprocess

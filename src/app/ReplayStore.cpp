/*
 * Keeps finished replays on disk as a short rotation of recent runs plus the best one. Keep shifts
 * the numbered files up, writes the new text as number 1, then reads the best file back to decide
 * whether to replace it.
 */
#include "app/ReplayStore.h"

#include <filesystem>
#include <fstream>

#include "engine/Log.h"
#include "engine/platform/FileText.h"
#include "engine/platform/Paths.h"

namespace fs = std::filesystem;

namespace {
bool WriteText(const fs::path& path, const std::string& text) {
    const fs::path part = path.string() + ".part";
    {
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out << text;
        // Also catches a failed open, since the stream is then already in error. The old file
        // stays untouched.
        if (!out.flush()) return false;
    }
    std::error_code ec;
    fs::rename(part, path, ec);  // a reader never sees half a file
    return !ec;
}
}  // namespace

std::string ReplayStore::Folder() { return Paths::UserData("replays"); }

std::optional<RunReplay> ReplayStore::Read(const std::string& path, std::string& error) {
    const auto text = ReadFileText(path);
    if (!text) {
        error = "cannot be read";
        return std::nullopt;
    }
    return RunReplay::FromText(*text, error);
}

void ReplayStore::Keep(const RunReplay& replay) {
    const fs::path dir = Folder();
    std::error_code ec;
    fs::create_directories(dir, ec);
    const auto name = [&dir](int n) { return dir / ("last-" + std::to_string(n) + ".txt"); };
    fs::remove(name(kKeepLast), ec);
    // From the highest number down, 4 to 5 before 3 to 4, so no file lands on one still to be
    // moved.
    for (int n = kKeepLast - 1; n >= 1; --n)
        if (fs::exists(name(n), ec)) fs::rename(name(n), name(n + 1), ec);
    const std::string text = replay.ToText();
    if (!WriteText(name(1), text)) LOG_WARN("replay: '{}' could not be written", name(1).string());
    std::string error;
    const auto best = Read((dir / "best.txt").string(), error);
    // A missing or unreadable best is replaced; an equal score keeps the earlier run.
    if (!best || replay.outcome.score > best->outcome.score)
        if (!WriteText(dir / "best.txt", text)) LOG_WARN("replay: the best run could not be kept in '{}'", dir.string());
}

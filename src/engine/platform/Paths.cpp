/*
 * Resolves the folders the program reads from and writes to, using environment variables, the
 * executable's own location and build-time defaults. The data and content folders are worked out
 * on first request and kept in function-local static slots, where an empty string means not yet
 * known; the setters overwrite those slots. The cache, pictures and executable folders are worked
 * out anew on each call.
 */
#include "engine/platform/Paths.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/platform/Subprocess.h"

namespace fs = std::filesystem;

// The data directory seen from the bin directory of an installed tree (set by the build).
#ifndef SKYHOP_INSTALL_DATA_FROM_BIN
#define SKYHOP_INSTALL_DATA_FROM_BIN "../share"
#endif

namespace {
std::string& DataDirSlot() {
    static std::string dir;
    return dir;
}
std::string& ContentDirSlot() {
    static std::string dir;
    return dir;
}

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return (fs::path(xdg) / "skyhop").string();
    if (const char* home = std::getenv("HOME"); home && *home)
        return (fs::path(home) / ".local" / "share" / "skyhop").string();
    return (fs::temp_directory_path() / "skyhop").string();
}

std::string HomeDir() {
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    return fs::temp_directory_path().string();
}

}  // namespace

const std::string& Paths::UserDataDir() {
    // Storing an empty path through SetUserDataDir therefore brings the default back on the next
    // call. The returned reference is to the slot itself, so a later override shows through it.
    if (DataDirSlot().empty()) DataDirSlot() = DefaultDataDir();
    return DataDirSlot();
}
void Paths::SetUserDataDir(const std::string& dir) { DataDirSlot() = dir; }

const std::string& Paths::ContentDir() {
    if (ContentDirSlot().empty()) ContentDirSlot() = FindContentDir("skyhop");
    return ContentDirSlot();
}
void Paths::SetContentDir(const std::string& dir) { ContentDirSlot() = dir; }

std::string Paths::Content(const std::string& relative) { return (fs::path(ContentDir()) / relative).string(); }
std::string Paths::UserData(const std::string& relative) { return (fs::path(UserDataDir()) / relative).string(); }

std::string Paths::ExecutableDir() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // Without a readable /proc link the working directory stands in for the executable's folder.
    return ec ? fs::current_path().string() : exe.parent_path().string();
}

std::string Paths::FindContentDir(const std::string& installedName) {
    const fs::path exeDir = ExecutableDir();
    std::error_code ec;
    // Passing an error code makes a missing or unreadable folder count as a plain no instead of
    // throwing.
    if (const fs::path beside = exeDir / "content"; fs::is_directory(beside, ec)) return beside.string();
    // Folds the ".." away in the text alone: /usr/bin with ../share and skyhop becomes
    // /usr/share/skyhop.
    const fs::path installed = (exeDir / SKYHOP_INSTALL_DATA_FROM_BIN / installedName).lexically_normal();
    if (fs::is_directory(installed, ec)) return installed.string();
#ifdef SKYHOP_DEFAULT_CONTENT_DIR
    return SKYHOP_DEFAULT_CONTENT_DIR;
#else
    // Returned without a check, so callers can get a folder that does not exist.
    return (exeDir / "content").string();
#endif
}

std::string Paths::UserCacheDir() {
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
        return (fs::path(xdg) / "skyhop").string();
    return (fs::path(HomeDir()) / ".cache" / "skyhop").string();
}

std::string Paths::UserPicturesDir() {
    const fs::path home = HomeDir();
    if (std::optional<std::string> answer = Subprocess::Output({"xdg-user-dir", "PICTURES"})) {
        std::string dir = *answer;
        while (!dir.empty() && (dir.back() == '\n' || dir.back() == '\r')) dir.pop_back();
        const fs::path named = fs::path(dir).lexically_normal();
        // Normalising keeps a trailing slash, so /home/a and /home/a/ are different paths and both
        // spellings of the home folder have to be compared. A line break left inside the answer
        // means more than one line was printed, which is not taken as a path.
        if (named.is_absolute() && dir.find('\n') == std::string::npos && named != home.lexically_normal() &&
            named != (home / "").lexically_normal())
            return named.string();
    }
    return (home / "Pictures").string();
}

/*
 * Answers with an identifier that is read from the user's data directory, or made at random and
 * stored there when no usable one is found. An override wins over both the file and the cache. The
 * cache remembers which directory its id came from, so changing the data directory leads to a
 * fresh lookup.
 */
#include "engine/platform/DeviceId.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "engine/Log.h"
#include "engine/platform/Paths.h"
#include "engine/platform/FileText.h"

namespace fs = std::filesystem;

namespace {
std::optional<std::string>& OverrideSlot() {
    static std::optional<std::string> id;
    return id;
}

std::string NewId() {
    std::random_device rd;
    std::string id;
    static constexpr char kHex[] = "0123456789abcdef";
    for (int i = 0; i < 8; ++i) {
        const unsigned word = rd();
        // Takes the low 16 bits of each random word as four digits, lowest first: 0x12ab adds
        // "ba21". Eight words make 32 digits.
        for (int n = 0; n < 4; ++n) id += kHex[(word >> (n * 4)) & 0xF];
    }
    return id;
}

std::optional<std::string> ReadId(const fs::path& file) {
    auto text = ReadFileText(file.string());
    if (!text) return std::nullopt;
    std::string id = std::move(*text);
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r' || id.back() == ' ')) id.pop_back();
    // A file with nothing but line ends or spaces counts as having no id, so the caller makes a
    // new one.
    if (id.empty()) return std::nullopt;
    return id;
}

// Written beside the final name and renamed over it, so a crash never leaves half an id.
bool WriteId(const fs::path& file, const std::string& id) {
    std::error_code ec;
    // The error is not checked here, because a missing directory makes the open below fail.
    fs::create_directories(file.parent_path(), ec);
    const std::string temp = file.string() + ".tmp";
    // Mode 0600 lets only the owner read the id.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const std::string line = id + "\n";
    // The data must reach the disk before the rename, or a crash could leave the final name on an
    // empty file.
    const bool written =
        ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size()) && ::fsync(fd) == 0;
    ::close(fd);
    if (!written) return false;
    fs::rename(temp, file, ec);
    return !ec;
}
}  // namespace

std::string DeviceId::deviceUniqueIdentifier() {
    if (OverrideSlot()) return *OverrideSlot();
    // One answer per data directory for the life of the process, even when it cannot be kept.
    static std::string cachedDir, cachedId;
    if (!cachedId.empty() && cachedDir == Paths::UserDataDir()) return cachedId;
    const fs::path file = fs::path(Paths::UserDataDir()) / kFileName;
    std::optional<std::string> id = ReadId(file);
    if (!id) {
        id = NewId();
        if (!WriteId(file, *id))
            LOG_WARN("device id could not be kept in '{}'; older saved progress may not open next time",
                     Paths::UserDataDir());
    }
    cachedDir = Paths::UserDataDir();
    cachedId = *id;
    return cachedId;
}

void DeviceId::SetOverride(std::optional<std::string> id) {
    OverrideSlot() = std::move(id);
}

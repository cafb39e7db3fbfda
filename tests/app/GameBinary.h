#pragma once
// Runs the real game binary headless; its output goes to log.txt in the data folder.
#include <cstdlib>
#include <filesystem>
#include <string>

inline int RunSkyhop(const std::string& args, const std::filesystem::path& dataDir) {
    const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --data-dir '" +
                            dataDir.string() + "' " + args + " > '" + (dataDir / "log.txt").string() + "' 2>&1";
    return std::system(cmd.c_str());
}

#pragma once
// Runs the real game binary headless; its output goes to log.txt in the data folder.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

inline int RunSkyhop(const std::string& args, const std::filesystem::path& dataDir) {
    const std::string cmd = std::string(SKYHOP_BINARY_DIR) + "/skyhop --headless --no-audio --data-dir '" +
                            dataDir.string() + "' " + args + " > '" + (dataDir / "log.txt").string() + "' 2>&1";
    return std::system(cmd.c_str());
}

// A fresh folder for one test's data, removed afterwards.
struct TempDir {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("skyhop_bin_" + std::to_string(std::random_device{}()));
    TempDir() { std::filesystem::create_directories(path); }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// A report file; a JSON null-like discarded value when it does not parse.
inline nlohmann::json ReadReport(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::json::parse(in, nullptr, false);
}

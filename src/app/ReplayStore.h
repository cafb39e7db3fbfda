#pragma once
// Where finished runs' replays are kept: "replays/" in the data folder holds the best run
// ("best.txt", by score) and the last five ("last-1.txt" newest … "last-5.txt").
#include <optional>
#include <string>

#include "app/RunReplay.h"

class ReplayStore {
public:
    static constexpr int kKeepLast = 5;
    static std::string Folder();
    // Keeps `replay` as the newest, and as the best when it beats the best kept. A write that
    // fails is logged; play goes on.
    static void Keep(const RunReplay& replay);
    static std::optional<RunReplay> Read(const std::string& path, std::string& error);
};

#pragma once
// What the server benches print about the machine beside their figures: a figure taken on a busy
// machine says so.
#include <fstream>
#include <string>

// The 1-, 5- and 15-minute load averages, e.g. "2.41 3.10 4.02" ("" when they cannot be read).
inline std::string LoadAverage() {
    std::ifstream in("/proc/loadavg");
    std::string a, b, c;
    if (!(in >> a >> b >> c)) return "";
    return a + " " + b + " " + c;
}

// The peak resident memory of a process (VmHWM, e.g. "60316 kB"), or "" when it cannot be read.
inline std::string PeakResident(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmHWM:", 0) == 0) {
            const size_t from = line.find_first_not_of(" \t", 6);
            return from == std::string::npos ? "" : line.substr(from);
        }
    return "";
}

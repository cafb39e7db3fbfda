#pragma once
// Whether the device can reach the internet: a TCP connection to a well-known host with a short
// timeout, remembered for a little while so a burst of questions costs one probe. The answer can be
// forced (the --offline flag, tests).
#include <optional>
#include <string>

class Reachability {
public:
    static constexpr int kTimeoutMs = 800;         // one probe never blocks longer
    static constexpr double kCacheSeconds = 30.0;  // real seconds an answer is kept
    static constexpr const char* kDefaultProbe = "deb.debian.org:80";

    static bool IsReachable();
    // nullopt: probe for real.
    static void Force(std::optional<bool> reachable);
    static void SetProbeTarget(std::string hostPort);
    static void ClearCache();
    // One probe, no cache: a TCP connect to "host:port" within the timeout.
    static bool Probe(const std::string& hostPort, int timeoutMs);
};

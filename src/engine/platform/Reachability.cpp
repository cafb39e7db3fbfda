/*
 * Answers whether the internet can be reached by opening a TCP connection and remembering the
 * outcome, good or bad. IsReachable looks first at a forced answer, then at a fresh cached one,
 * and only then runs Probe on the target. One static state holds all three, so changing the target
 * also drops the answer cached for the old one.
 */
#include "engine/platform/Reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

#include "engine/Log.h"

namespace {
struct State {
    std::optional<bool> forced;
    std::string target = Reachability::kDefaultProbe;
    std::optional<bool> cached;
    std::chrono::steady_clock::time_point cachedAt{};
};
State& S() {
    static State s;
    return s;
}

bool ConnectWithin(const addrinfo* ai, int timeoutMs) {
    const int fd = ::socket(ai->ai_family, ai->ai_socktype, ai->ai_protocol);
    if (fd < 0) return false;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
    bool ok = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
    // A non-blocking connect normally reports EINPROGRESS, and poll then waits for the outcome.
    // The socket turns writable on failure too, so SO_ERROR has to tell a made connection from a
    // refused one.
    if (!ok && errno == EINPROGRESS) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, timeoutMs) == 1) {
            int err = 0;
            socklen_t len = sizeof(err);
            ok = ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len) == 0 && err == 0;
        }
    }
    ::close(fd);
    return ok;
}
}  // namespace

bool Reachability::Probe(const std::string& hostPort, int timeoutMs) {
    // The last colon splits the target: "host:443" gives "host" and "443", while plain "host"
    // keeps the whole text and takes port 80. An empty host, as in ":80", fails before any lookup.
    const size_t colon = hostPort.rfind(':');
    const std::string host = hostPort.substr(0, colon);
    const std::string port = colon == std::string::npos ? "80" : hostPort.substr(colon + 1);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), port.c_str(), &hints, &found) != 0 || !found) return false;
    bool ok = false;
    for (const addrinfo* ai = found; ai && !ok; ai = ai->ai_next) ok = ConnectWithin(ai, timeoutMs);
    ::freeaddrinfo(found);
    return ok;
}

bool Reachability::IsReachable() {
    State& s = S();
    // A forced answer leaves the cache alone, so lifting it can bring back an earlier answer that
    // is still under 30 seconds old.
    if (s.forced) return *s.forced;
    const auto now = std::chrono::steady_clock::now();
    if (s.cached && now - s.cachedAt < std::chrono::duration<double>(kCacheSeconds)) return *s.cached;
    s.cached = Probe(s.target, kTimeoutMs);
    s.cachedAt = now;
    if (!*s.cached) LOG_INFO("no internet connection ({} did not answer)", s.target);
    return *s.cached;
}

void Reachability::Force(std::optional<bool> reachable) { S().forced = reachable; }

void Reachability::SetProbeTarget(std::string hostPort) {
    S().target = std::move(hostPort);
    ClearCache();
}

void Reachability::ClearCache() { S().cached.reset(); }

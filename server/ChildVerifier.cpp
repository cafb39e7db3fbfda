#include "ChildVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

std::string FormatSeconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3g", s);
    return text;
}

struct Pipe {
    int fd[2] = {-1, -1};
    ~Pipe() {
        for (int f : fd)
            if (f >= 0) close(f);
    }
    void Close(int i) {
        if (fd[i] >= 0) close(fd[i]);
        fd[i] = -1;
    }
    int Take(int i) {
        const int f = fd[i];
        fd[i] = -1;
        return f;
    }
};

// A child is held to its CPU budget by the kernel; this grace only catches one that is starved
// on a busy machine or blocked on something it should not be.
Clock::time_point GraceEnd(double cpuSeconds) {
    return Clock::now() + std::chrono::milliseconds(static_cast<int64_t>(cpuSeconds * 10000) + 5000);
}

bool WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

struct Exchanged {
    std::string answer;
    bool timedOut = false;
};

// Writes `send` to `to` (closing it once written when `closeAfter`) while reading `from`, until
// a whole line came back (`oneLine`) or `from` ended, or the deadline.
Exchanged Exchange(int to, bool closeAfter, int from, const std::string& send, Clock::time_point deadline,
                   bool oneLine) {
    Exchanged r;
    size_t written = 0;
    bool writing = to >= 0 && !send.empty();
    if (!writing && closeAfter && to >= 0) close(to);
    while (!(oneLine && r.answer.find('\n') != std::string::npos)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            r.timedOut = true;
            break;
        }
        pollfd fds[2] = {{from, POLLIN, 0}, {to, POLLOUT, 0}};
        if (poll(fds, writing ? 2 : 1, static_cast<int>(std::min<int64_t>(left, 1000))) < 0 && errno != EINTR) break;
        if (writing && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(to, send.data() + written, send.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN && errno != EINTR) written = send.size();  // it stopped reading
            if (written >= send.size()) {
                writing = false;
                if (closeAfter) close(to);
            }
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = read(from, buffer, sizeof buffer);
            if (n > 0 && r.answer.size() < 65536) r.answer.append(buffer, static_cast<size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) break;
        }
    }
    if (writing && closeAfter) close(to);
    return r;
}

// Starts `argv` with its stdin and stdout on the two pipes, its signals at their defaults.
bool Spawn(std::vector<std::string> args, Pipe& in, Pipe& out, pid_t& pid) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (pipe2(in.fd, O_CLOEXEC) != 0 || pipe2(out.fd, O_CLOEXEC) != 0) return false;
    sigset_t pipeSignal, none;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigemptyset(&none);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // a host outlives requests: none of the server's sockets
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return false;
    in.Close(0);
    out.Close(1);
    fcntl(in.fd[1], F_SETFL, O_NONBLOCK);
    return true;
}

int64_t CpuMs(const rusage& usage) {
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
}

std::string VerdictLine(const SubmissionVerdict& v) {
    return nlohmann::json{{"verified", v.verified}, {"score", v.score},   {"character", v.character},
                          {"code", v.code},         {"reason", v.reason}, {"cpu_ms", v.cpuMs}}
               .dump() +
           "\n";
}

SubmissionVerdict ReadVerdict(std::string answer) {
    // The verdict is the last line; anything the simulation printed before it is not ours.
    while (!answer.empty() && answer.back() == '\n') answer.pop_back();
    const auto j = nlohmann::json::parse(answer.substr(answer.rfind('\n') + 1), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("verified"))
        return SubmissionVerdict::Refused(refusal::kVerifierFailed, "the verifier's answer does not read");
    try {
        SubmissionVerdict verdict;
        verdict.verified = j.value("verified", false);
        verdict.score = j.value("score", int64_t{0});
        verdict.character = j.value("character", 0);
        verdict.code = j.value("code", std::string());
        verdict.reason = j.value("reason", std::string());
        verdict.cpuMs = j.value("cpu_ms", int64_t{0});
        return verdict;
    } catch (const nlohmann::json::exception& e) {
        return SubmissionVerdict::Refused(refusal::kVerifierFailed,
                                          std::string("the verifier's answer does not read: ") + e.what());
    }
}

// What a child's end says: the verdict it printed, or why there is none.
SubmissionVerdict Judge(bool killed, int status, const rusage& usage, const std::string& answer, double cpuSeconds) {
    SubmissionVerdict verdict;
    if (killed) {
        verdict = SubmissionVerdict::Refused(refusal::kBudget, "no verdict within the wall-clock grace");
    } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        verdict = SubmissionVerdict::Refused(refusal::kBudget, "over " + FormatSeconds(cpuSeconds) + " s of CPU time");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        verdict = SubmissionVerdict::Refused(refusal::kVerifierFailed,
                                             WIFSIGNALED(status)
                                                 ? "the verifier stopped on signal " + std::to_string(WTERMSIG(status))
                                                 : "the verifier exited with " + std::to_string(WEXITSTATUS(status)));
    } else {
        verdict = ReadVerdict(answer);
    }
    verdict.cpuMs = CpuMs(usage);
    return verdict;
}

void ApplyCpuLimit(double cpuSeconds) {
    const rlim_t seconds = static_cast<rlim_t>(std::ceil(std::max(0.01, cpuSeconds)));
    const rlimit cpu{seconds, seconds + 1};  // SIGXCPU at the soft limit, SIGKILL one second later
    setrlimit(RLIMIT_CPU, &cpu);
}

int ThreadCount() {
    std::error_code ec;
    int n = 0;
    for (auto it = std::filesystem::directory_iterator("/proc/self/task", ec); !ec && it != std::filesystem::directory_iterator();
         it.increment(ec))
        ++n;
    return n;
}

// The host's stdin: request lines, each followed by its replay.
class Requests {
public:
    bool Line(std::string& line) {
        for (;;) {
            if (const size_t end = buffer_.find('\n'); end != std::string::npos) {
                line = buffer_.substr(0, end);
                buffer_.erase(0, end + 1);
                return true;
            }
            if (!Fill()) return false;
        }
    }
    bool Bytes(size_t n, std::string& out) {
        while (buffer_.size() < n)
            if (!Fill()) return false;
        out = buffer_.substr(0, n);
        buffer_.erase(0, n);
        return true;
    }

private:
    bool Fill() {
        char chunk[65536];
        for (;;) {
            const ssize_t n = read(0, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
            return true;
        }
    }
    std::string buffer_;
};

// One replay in a child forked from the host: the prepared game is copied, not shared, so the
// run (or anything a hostile replay does to that memory) ends with the child.
SubmissionVerdict VerifyForked(RunVerifier& verifier, const std::string& replay, const VerifyBudget& budget) {
    Pipe answer;
    if (pipe2(answer.fd, O_CLOEXEC) != 0)
        return SubmissionVerdict::Refused(refusal::kVerifierFailed, "no pipe for the verifier");
    std::fflush(nullptr);
    spdlog::default_logger()->flush();
    const pid_t pid = fork();
    if (pid < 0) return SubmissionVerdict::Refused(refusal::kVerifierFailed, "the verifier did not start");
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The requests are the host's; what the simulation prints goes with the logs.
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        dup2(2, 1);
        ApplyCpuLimit(budget.cpuSeconds);
        const SubmissionVerdict v = verifier.Verify(replay, budget);
        WriteAll(answer.fd[1], VerdictLine(v));
        spdlog::default_logger()->flush();
        std::fflush(nullptr);
        _exit(0);  // the copied game is not torn down: the process ends with it
    }
    answer.Close(1);
    const Exchanged got = Exchange(-1, false, answer.fd[0], "", GraceEnd(budget.cpuSeconds), false);
    if (got.timedOut) kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return Judge(got.timedOut, status, usage, got.answer, budget.cpuSeconds);
}
}  // namespace

ChildVerifier::ChildVerifier(std::vector<std::string> host, std::vector<std::string> once, const RunVerifier& inner)
    : hostCommand_(std::move(host)), onceCommand_(std::move(once)), inner_(inner) {}

ChildVerifier::~ChildVerifier() {
    for (Host& h : idle_) EndHost(h);
}

std::optional<ReplayFacts> ChildVerifier::Inspect(const std::string& replay, std::string& error) const {
    return inner_.Inspect(replay, error);
}

bool ChildVerifier::StartHost(Host& host) {
    Pipe in, out;
    pid_t pid = 0;
    if (!Spawn(hostCommand_, in, out, pid)) return false;
    host = Host{pid, in.Take(1), out.Take(0)};
    // The boot (tables, templates, the lobby) takes a fraction of a second; a loaded machine more.
    const Exchanged ready = Exchange(-1, false, host.out, "", Clock::now() + std::chrono::seconds(120), true);
    const auto j = nlohmann::json::parse(ready.answer.substr(0, ready.answer.find('\n')), nullptr, false);
    if (j.is_object() && j.value("ready", false)) return true;
    EndHost(host);
    return false;
}

void ChildVerifier::EndHost(Host& host) {
    if (host.in >= 0) close(host.in);
    if (host.out >= 0) close(host.out);
    if (host.pid > 0) {
        kill(host.pid, SIGKILL);  // it holds nothing to save; its child goes with it
        while (waitpid(host.pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    host = Host{};
}

SubmissionVerdict ChildVerifier::VerifyInHost(Host& host, const std::string& replay, const VerifyBudget& own,
                                              bool& healthy) {
    const std::string request = "verify " + FormatSeconds(own.cpuSeconds) + " " + std::to_string(own.maxTicks) + " " +
                                std::to_string(replay.size()) + "\n" + replay;
    // The host kills its child at the grace's end and answers; a host that does not is stuck.
    const Exchanged got = Exchange(host.in, false, host.out, request,
                                   GraceEnd(own.cpuSeconds) + std::chrono::seconds(5), true);
    const size_t end = got.answer.find('\n');
    healthy = end != std::string::npos && end + 1 == got.answer.size();
    if (!healthy)
        return SubmissionVerdict::Refused(refusal::kVerifierFailed,
                                          got.timedOut ? "the verifier host did not answer" : "the verifier host stopped");
    return ReadVerdict(got.answer);
}

SubmissionVerdict ChildVerifier::VerifyOnce(const std::string& replay, const VerifyBudget& own) {
    std::vector<std::string> args = onceCommand_;
    args.insert(args.end(), {"--verify-cpu-seconds", FormatSeconds(own.cpuSeconds), "--verify-max-ticks",
                             std::to_string(own.maxTicks)});
    Pipe in, out;
    pid_t pid = 0;
    if (!Spawn(args, in, out, pid)) return SubmissionVerdict::Refused(refusal::kVerifierFailed, "the verifier did not start");
    const Exchanged got = Exchange(in.Take(1), true, out.fd[0], replay, GraceEnd(own.cpuSeconds), false);
    if (got.timedOut) kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return Judge(got.timedOut, status, usage, got.answer, own.cpuSeconds);
}

SubmissionVerdict ChildVerifier::Verify(const std::string& replay, const VerifyBudget& budget) {
    // A longer run costs more: the CPU budget grows with the ticks it claims, up to the tick budget.
    VerifyBudget own = budget;
    std::string unread;
    if (auto facts = inner_.Inspect(replay, unread))
        own.cpuSeconds += static_cast<double>(std::clamp<int64_t>(facts->claim.ticks, 0, budget.maxTicks)) *
                          budget.cpuSecondsPerTick;
    // A child that ends before reading all of its replay must not take the server down with SIGPIPE:
    // this thread writes with it blocked; the children start with the default signals.
    sigset_t pipeSignal;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);

    Host host;
    bool useHost = false;
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            host = idle_.back();
            idle_.pop_back();
            useHost = true;
        } else {
            useHost = !hostsFail_ && !hostCommand_.empty();
        }
    }
    if (useHost && host.pid < 0 && !StartHost(host)) {
        std::lock_guard lock(mutex_);
        if (!hostsFail_ && !onceCommand_.empty())
            spdlog::error("verification: the verifier host did not start; each run starts a process of its own");
        hostsFail_ = !onceCommand_.empty();
        useHost = false;
    }
    SubmissionVerdict verdict;
    if (useHost) {
        bool healthy = false;
        verdict = VerifyInHost(host, replay, own, healthy);
        if (healthy) {
            std::lock_guard lock(mutex_);
            idle_.push_back(host);
        } else {
            spdlog::warn("verification: the verifier host {} stopped answering; the next run starts another", host.pid);
            EndHost(host);
        }
    } else if (!onceCommand_.empty()) {
        verdict = VerifyOnce(replay, own);
    } else {
        verdict = SubmissionVerdict::Refused(refusal::kVerifierFailed, "the verifier host did not start");
    }
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {  // drop the one a short read raised
    }
    return verdict;
}

int ChildVerifier::RunHost(RunVerifier& verifier) {
    // No parent-death signal here: it follows the thread that started the host, and any verifier
    // thread may use it. A server that ends closes the host's stdin, which ends the host.
    std::string error;
    if (!verifier.Prepare(error)) {
        spdlog::error("verifier host: {}", error);
        return 1;
    }
    // fork() copies the calling thread only: a host with others (a lock held, a queue half
    // written) would hand its children a broken copy.
    if (const int threads = ThreadCount(); threads != 1) {
        spdlog::error("verifier host: {} threads after the boot; it forks only with one", threads);
        return 1;
    }
    if (!WriteAll(1, "{\"ready\":true}\n")) return 1;
    Requests requests;
    std::string line;
    while (requests.Line(line)) {
        double cpuSeconds = 0;
        long long maxTicks = 0;
        size_t bytes = 0;
        std::string replay;
        if (std::sscanf(line.c_str(), "verify %lf %lld %zu", &cpuSeconds, &maxTicks, &bytes) != 3 ||
            bytes > (64u << 20) || !requests.Bytes(bytes, replay)) {
            spdlog::error("verifier host: a request that does not read; ending");
            return 1;
        }
        VerifyBudget budget;
        budget.cpuSeconds = cpuSeconds;
        budget.maxTicks = maxTicks;
        if (!WriteAll(1, VerdictLine(VerifyForked(verifier, replay, budget)))) return 1;
    }
    return 0;
}

int ChildVerifier::RunChild(RunVerifier& verifier, const VerifyBudget& budget) {
    ApplyCpuLimit(budget.cpuSeconds);
    std::string error;
    if (!verifier.Prepare(error)) spdlog::warn("verify-replay: {}", error);
    std::string replay((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    SubmissionVerdict v = verifier.Verify(replay, budget);
    v.cpuMs = 0;  // the parent counts it from the process
    std::cout << VerdictLine(v) << std::flush;
    return 0;
}

#include "ChildVerifier.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <spdlog/spdlog.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>

extern char** environ;

namespace {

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
};
}  // namespace

ChildVerifier::ChildVerifier(std::vector<std::string> command, const RunVerifier& inner)
    : command_(std::move(command)), inner_(inner) {}

std::optional<ReplayFacts> ChildVerifier::Inspect(const std::string& replay, std::string& error) const {
    return inner_.Inspect(replay, error);
}

SubmissionVerdict ChildVerifier::Verify(const std::string& replay, const VerifyBudget& budget) {
    // A longer run costs more: the CPU budget grows with the ticks it claims, up to the tick budget.
    VerifyBudget own = budget;
    std::string unread;
    if (auto facts = inner_.Inspect(replay, unread))
        own.cpuSeconds += static_cast<double>(std::clamp<int64_t>(facts->claim.ticks, 0, budget.maxTicks)) *
                          budget.cpuSecondsPerTick;
    std::vector<std::string> args = command_;
    args.insert(args.end(), {"--verify-cpu-seconds", FormatSeconds(own.cpuSeconds), "--verify-max-ticks",
                             std::to_string(own.maxTicks)});
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    Pipe in, out;
    if (pipe2(in.fd, O_CLOEXEC) != 0 || pipe2(out.fd, O_CLOEXEC) != 0)
        return SubmissionVerdict::Refused(refusal::kVerifierFailed, "no pipe for the verifier");
    // A child that ends before reading all of its replay must not take the server down with SIGPIPE:
    // this thread writes with it blocked; the child starts with the default signals.
    sigset_t pipeSignal, none;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    sigemptyset(&none);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in.fd[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd[1], 1);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &pipeSignal);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (spawned != 0) return SubmissionVerdict::Refused(refusal::kVerifierFailed, "the verifier did not start");
    in.Close(0);
    out.Close(1);
    fcntl(in.fd[1], F_SETFL, O_NONBLOCK);

    // The kernel holds the child to its CPU budget; the wall-clock grace only catches a child
    // that is starved on a busy machine or blocked on something it should not be.
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int64_t>(own.cpuSeconds * 10000) + 5000);
    std::string answer;
    size_t written = 0;
    bool killed = false;
    while (out.fd[0] >= 0) {
        pollfd fds[2] = {{out.fd[0], POLLIN, 0}, {in.fd[1], POLLOUT, 0}};
        const int count = in.fd[1] >= 0 ? 2 : 1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        if (left <= 0) {
            kill(pid, SIGKILL);
            killed = true;
            break;
        }
        if (poll(fds, count, static_cast<int>(std::min<int64_t>(left, 1000))) < 0 && errno != EINTR) break;
        if (count == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
            const ssize_t n = write(in.fd[1], replay.data() + written, replay.size() - written);
            if (n > 0) written += static_cast<size_t>(n);
            if (n < 0 && errno != EAGAIN) written = replay.size();
            if (written >= replay.size()) in.Close(1);
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            char buffer[4096];
            const ssize_t n = read(out.fd[0], buffer, sizeof buffer);
            if (n > 0 && answer.size() < 65536) answer.append(buffer, static_cast<size_t>(n));
            if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) out.Close(0);
        }
    }
    const timespec now{0, 0};
    while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {  // drop the one a short read raised
    }
    int status = 0;
    rusage usage{};
    while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    const int64_t cpuMs = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000LL +
                          (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000;
    SubmissionVerdict verdict;
    if (killed) {
        verdict = SubmissionVerdict::Refused(refusal::kBudget, "no verdict within the wall-clock grace");
    } else if (WIFSIGNALED(status) && (WTERMSIG(status) == SIGXCPU || WTERMSIG(status) == SIGKILL)) {
        verdict = SubmissionVerdict::Refused(refusal::kBudget, "over " + FormatSeconds(own.cpuSeconds) + " s of CPU time");
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        verdict = SubmissionVerdict::Refused(refusal::kVerifierFailed,
                          WIFSIGNALED(status) ? "the verifier stopped on signal " + std::to_string(WTERMSIG(status))
                                              : "the verifier exited with " + std::to_string(WEXITSTATUS(status)));
    } else {
        // The verdict is the last line; anything the simulation printed before it is not ours.
        while (!answer.empty() && answer.back() == '\n') answer.pop_back();
        const auto j = nlohmann::json::parse(answer.substr(answer.rfind('\n') + 1), nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("verified")) {
            verdict = SubmissionVerdict::Refused(refusal::kVerifierFailed, "the verifier's answer does not read");
        } else {
            try {
                verdict.verified = j.value("verified", false);
                verdict.score = j.value("score", int64_t{0});
                verdict.character = j.value("character", 0);
                verdict.code = j.value("code", std::string());
                verdict.reason = j.value("reason", std::string());
            } catch (const nlohmann::json::exception& e) {
                verdict = SubmissionVerdict::Refused(refusal::kVerifierFailed, std::string("the verifier's answer does not read: ") + e.what());
            }
        }
    }
    verdict.cpuMs = cpuMs;
    return verdict;
}

int ChildVerifier::RunChild(RunVerifier& verifier, const VerifyBudget& budget) {
    const rlim_t seconds = static_cast<rlim_t>(std::ceil(std::max(0.01, budget.cpuSeconds)));
    const rlimit cpu{seconds, seconds + 1};  // SIGXCPU at the soft limit, SIGKILL one second later
    setrlimit(RLIMIT_CPU, &cpu);
    std::string replay((std::istreambuf_iterator<char>(std::cin)), std::istreambuf_iterator<char>());
    const SubmissionVerdict v = verifier.Verify(replay, budget);
    std::cout << nlohmann::json{{"verified", v.verified},
                                {"score", v.score},
                                {"character", v.character},
                                {"code", v.code},
                                {"reason", v.reason}}
                     .dump()
              << "\n";
    return 0;
}

/*
 * Starts a program with its output tied to a pipe, collects that output until it ends, and returns
 * it only if the program exits with code 0. The caller is blocked meanwhile. Reading stops at the
 * deadline or the size limit, and then the program is killed. Failures past the argument check are
 * logged, and partial output is thrown away.
 */
#include "engine/platform/Subprocess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/Log.h"

extern char** environ;

namespace Subprocess {

std::optional<std::string> Output(const std::vector<std::string>& argv, double timeoutSeconds, size_t maxBytes) {
    if (argv.empty() || argv[0].empty()) return std::nullopt;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the program, apart from the copy that adddup2
    // makes as its standard output.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        LOG_WARN("{}: no pipe: {}", argv[0], std::strerror(errno));
        return std::nullopt;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Input comes from /dev/null, so a program that reads it gets end of file at once instead of
    // waiting on ours.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    // The pointers borrow the strings of argv, which outlive the spawn; the cast only satisfies
    // the signature. The list must end with a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Our copy of the write end has to go, or read would never see end of file while we hold it
    // open.
    close(pipeFds[1]);
    // posix_spawnp returns the error number itself, so strerror gets that value and not errno.
    if (spawned != 0) {
        close(pipeFds[0]);
        LOG_WARN("{} could not be started: {}", argv[0], std::strerror(spawned));
        return std::nullopt;
    }

    std::string out;
    bool timedOut = false;
    bool tooLong = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    for (;;) {
        // The time left is worked out anew on each pass, so neither slow output nor an interrupted
        // poll extends the deadline. Less than a whole millisecond truncates to 0 and counts as
        // expired.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            timedOut = true;
            break;
        }
        pollfd p{pipeFds[0], POLLIN, 0};
        const int ready = poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) {
            timedOut = ready == 0;
            break;
        }
        char buffer[4096];
        const ssize_t n = read(pipeFds[0], buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;  // the program closed its output
        out.append(buffer, static_cast<size_t>(n));
        // Exactly maxBytes is still accepted; with the default, 65536 bytes pass and 65537 do not.
        if (out.size() > maxBytes) {
            tooLong = true;
            break;
        }
    }
    close(pipeFds[0]);
    if (timedOut || tooLong) kill(pid, SIGKILL);
    int status = 0;
    // The program is waited for after a kill as well, since it would otherwise stay behind as a
    // zombie.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // These two come before the status checks because a program killed above would otherwise be
    // reported as stopped by a signal.
    if (timedOut) {
        LOG_WARN("{} did not answer within {} s; stopped", argv[0], timeoutSeconds);
        return std::nullopt;
    }
    if (tooLong) {
        LOG_WARN("{} printed more than {} bytes; stopped", argv[0], maxBytes);
        return std::nullopt;
    }
    if (!WIFEXITED(status)) {
        LOG_WARN("{} was stopped by signal {}", argv[0], WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        return std::nullopt;
    }
    if (WEXITSTATUS(status) != 0) {
        LOG_WARN("{} failed with exit code {}", argv[0], WEXITSTATUS(status));
        return std::nullopt;
    }
    return out;
}

}  // namespace Subprocess

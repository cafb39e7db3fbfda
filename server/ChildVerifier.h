#pragma once
// Runs each verification in a child process, so a hostile replay cannot stall or crash the
// server: the child holds a CPU-time limit of its own (the kernel stops it past the budget), it
// is killed after a wall-clock grace, and only its verdict line comes back. The cheap look at an
// upload stays in process.
//
// The children come from verifier hosts (this executable's `verify-host` mode), one per
// verifier thread at a time: a host boots the game once (tables, templates, the lobby) and
// forks a child per replay, so a child pays only its run and whatever a replay does to its
// child's memory is gone with it. A host that cannot be had falls back to a fresh process per
// replay (`verify-replay`, which boots on its own).
#include <mutex>
#include <string>
#include <vector>

#include "RunVerifier.h"

class ChildVerifier : public RunVerifier {
public:
    // `host` is the host's argv (the executable and its verify-host arguments), empty for none;
    // `once` the argv of a one-replay child for when no host starts (the budget is appended),
    // empty for none; `inner` answers Inspect.
    ChildVerifier(std::vector<std::string> host, std::vector<std::string> once, const RunVerifier& inner);
    ~ChildVerifier() override;
    ChildVerifier(const ChildVerifier&) = delete;
    ChildVerifier& operator=(const ChildVerifier&) = delete;

    std::optional<ReplayFacts> Inspect(const std::string& replay, std::string& error) const override;
    SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) override;

    // The host's side: prepares `verifier` once, says it is ready, then for each request on stdin
    // forks a child that verifies it under the request's CPU limit and answers on stdout. Ends
    // (0) when stdin closes; 1 when it cannot fork safely.
    static int RunHost(RunVerifier& verifier);
    // One verification in this process (`verify-replay`): applies the CPU limit, reads a replay
    // from stdin and prints the verdict as one JSON line. Answers the process exit code.
    static int RunChild(RunVerifier& verifier, const VerifyBudget& budget);

private:
    struct Host {
        int pid = -1;
        int in = -1;   // requests to the host
        int out = -1;  // its answers
    };
    bool StartHost(Host& host);
    static void EndHost(Host& host);
    SubmissionVerdict VerifyInHost(Host& host, const std::string& replay, const VerifyBudget& own, bool& healthy);
    SubmissionVerdict VerifyOnce(const std::string& replay, const VerifyBudget& own);

    std::vector<std::string> hostCommand_, onceCommand_;
    const RunVerifier& inner_;
    std::mutex mutex_;
    std::vector<Host> idle_;
    bool hostsFail_ = false;  // a host did not start: fresh processes from now on
};

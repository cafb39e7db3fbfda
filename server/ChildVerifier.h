#pragma once
// Runs each verification in a child process (this executable's `verify-replay` mode), so a
// hostile replay cannot stall or crash the server: the child holds a CPU-time limit of its own
// (the kernel stops it past the budget), the parent kills it after a wall-clock grace, and only
// the child's verdict line comes back. The cheap look at an upload stays in process.
#include <string>
#include <vector>

#include "RunVerifier.h"

class ChildVerifier : public RunVerifier {
public:
    // `command` is the child's argv (the executable and its verify-replay arguments; the budget
    // is appended); `inner` answers Inspect.
    ChildVerifier(std::vector<std::string> command, const RunVerifier& inner);

    std::optional<ReplayFacts> Inspect(const std::string& replay, std::string& error) const override;
    SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) override;

    // The child's side: applies the CPU limit, reads a replay from stdin, verifies it with
    // `verifier` and prints the verdict as one JSON line. Answers the process exit code.
    static int RunChild(RunVerifier& verifier, const VerifyBudget& budget);

private:
    std::vector<std::string> command_;
    const RunVerifier& inner_;
};

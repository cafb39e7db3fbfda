// The verifier child of ChildVerifier's test: TestVerifier behind the child's protocol, one
// replay a process or, with `verify-host`, a host forking a child per replay. A replay with
// "crash" aborts, as a verifier with a fault would; one with "poison" leaves its process so that
// every later verification in it fails. `--fail-prepare`: the host cannot boot.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "ChildVerifier.h"
#include "ServerTestSupport.h"

namespace {
class HostileVerifier : public TestVerifier {
public:
    bool failPrepare = false;
    bool Prepare(std::string& error) override {
        error = "told to fail";
        return !failPrepare;
    }
    SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) override {
        const auto j = nlohmann::json::parse(replay, nullptr, false);
        if (j.is_object() && j.value("crash", false)) std::abort();
        if (poisoned_) return SubmissionVerdict::Refused(refusal::kClaimMismatch, "poisoned by an earlier replay");
        if (j.is_object() && j.value("poison", false)) poisoned_ = true;
        return TestVerifier::Verify(replay, budget);
    }

private:
    bool poisoned_ = false;
};
}  // namespace

int main(int argc, char** argv) {
    VerifyBudget budget;
    HostileVerifier verifier;
    bool host = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--verify-cpu-seconds" && i + 1 < argc) budget.cpuSeconds = std::atof(argv[i + 1]);
        host = host || a == "verify-host";
        verifier.failPrepare = verifier.failPrepare || a == "--fail-prepare";
    }
    return host ? ChildVerifier::RunHost(verifier) : ChildVerifier::RunChild(verifier, budget);
}

// The verify-replay child of ChildVerifier's test: TestVerifier behind the child's protocol.
// A replay with "crash" aborts, as a verifier with a fault would.
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "ChildVerifier.h"
#include "ServerTestSupport.h"

namespace {
class CrashingVerifier : public TestVerifier {
    SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) override {
        const auto j = nlohmann::json::parse(replay, nullptr, false);
        if (j.is_object() && j.value("crash", false)) std::abort();
        return TestVerifier::Verify(replay, budget);
    }
};
}  // namespace

int main(int argc, char** argv) {
    VerifyBudget budget;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--verify-cpu-seconds") budget.cpuSeconds = std::atof(argv[i + 1]);
    CrashingVerifier verifier;
    return ChildVerifier::RunChild(verifier, budget);
}

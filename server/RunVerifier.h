#pragma once
// What the server needs of the game's own simulation: a cheap look at a run replay (its content
// version, seed, claim) when it is uploaded, and a re-simulation within a budget when a
// verifier gets to it. The server counts only the outcome the re-simulation computed.
#include <cstdint>
#include <optional>
#include <string>

#include "Store.h"

// The figures a run ends with.
struct RunOutcome {
    int64_t score = 0;
    int64_t coins = 0;
    int64_t highestRow = 0;
    int64_t stage = 0;
    int64_t deathCause = 0;
    int64_t ticks = 0;
};

struct ReplayFacts {
    std::string contentVersion;
    uint32_t seed = 0;       // the climb's seed: must be the uploader's (RunSeedFor)
    int32_t character = 0;   // the character played (the RANK Icon)
    RunOutcome claim;        // what the game says the run scored
    std::string digest;      // of what decides the run (seed, profile, presses), hex
};

// Limits of one verification; a replay over either is refused.
struct VerifyBudget {
    double cpuSeconds = 2.0;           // CPU time of the re-simulation: the boot and a short run
    double cpuSecondsPerTick = 250e-6; // and this much more per tick the run claims (about 5x measured)
    int64_t maxTicks = 30 * 60 * 60;   // simulated 1/60 s ticks (30 minutes)
};

// Refusal codes a verification answers (kept with the submission and shown to the operator).
namespace refusal {
inline constexpr const char* kClaimMismatch = "claim_mismatch";    // a figure differs from the re-simulation
inline constexpr const char* kUnknownContent = "unknown_content";  // no tables of that content version
inline constexpr const char* kBadReplay = "bad_replay";            // does not read as a run replay
inline constexpr const char* kBudget = "budget_exceeded";          // over the CPU time or tick budget
inline constexpr const char* kForeign = "foreign_replay";          // the seed is not the uploader's
inline constexpr const char* kVerifierFailed = "verifier_failed";  // the verifier itself stopped
}  // namespace refusal

class RunVerifier {
public:
    virtual ~RunVerifier() = default;
    // Reads the replay's header and claim without simulating; nullopt (and `error`) when it is not
    // shaped as a run replay.
    virtual std::optional<ReplayFacts> Inspect(const std::string& replay, std::string& error) const = 0;
    // Re-simulates and compares with the claim. Called from several verifier threads at once.
    virtual SubmissionVerdict Verify(const std::string& replay, const VerifyBudget& budget) = 0;
    // Sets up, once, what every verification in this process shares, for a host that forks a
    // child per replay; false (and `error`) when it cannot, and Verify then does it all each time.
    virtual bool Prepare(std::string& error) {
        (void)error;
        return true;
    }
};

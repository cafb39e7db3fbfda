/*
 * Checks uploaded run replays by playing them again with the game's own simulation. Inspect parses
 * a replay and reports its facts and claim without simulating; Verify parses it again, turns away
 * what it can cheaply, then re-simulates and compares. Prepare may be called first to boot the
 * game once, after which Verify starts from the lobby.
 */
#include "SimulationVerifier.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <sstream>

#include "Crypto.h"
#include "app/ReplayVerifier.h"
#include "app/RunReplay.h"
#include "core/AssetBundleManager.h"
#include "engine/platform/Paths.h"

namespace {

// The replay text without its outcome line: what decides the run, whatever it claims.
std::string DecisiveText(const std::string& text) {
    // Dropping the outcome line gives two uploads of one run the same digest even when their
    // claims differ. A missing final newline makes no difference either, as each kept line gets
    // its own.
    std::istringstream in(text);
    std::string line, out;
    while (std::getline(in, line))
        if (line.rfind("outcome ", 0) != 0) out += line + "\n";
    return out;
}

class SimulationVerifier : public RunVerifier {
public:
    ~SimulationVerifier() override {
        if (prepared_) ReplayVerifier::LeaveLobby();
    }

    // The boot to the lobby, once: each replay after plays from it (in a child of its own).
    bool Prepare(std::string& error) override {
        // A boot that succeeded is not repeated; one that failed is tried again on the next call.
        prepared_ = prepared_ || ReplayVerifier::BootToLobby(error);
        return prepared_;
    }

    std::optional<ReplayFacts> Inspect(const std::string& text, std::string& error) const override {
        auto replay = RunReplay::FromText(text, error);
        if (!replay) return std::nullopt;
        ReplayFacts facts;
        facts.contentVersion = replay->content;
        facts.seed = replay->seed;
        facts.character = replay->profile.character;
        facts.claim.score = replay->outcome.score;
        facts.claim.coins = replay->outcome.coins;
        facts.claim.highestRow = replay->outcome.highestRow;
        facts.claim.stage = replay->outcome.stage;
        facts.claim.ticks = replay->outcome.ticks;
        facts.digest = crypto::Sha256Hex(DecisiveText(text));
        return facts;
    }

    SubmissionVerdict Verify(const std::string& text, const VerifyBudget& budget) override {
        std::string error;
        auto replay = RunReplay::FromText(text, error);
        if (!replay) return SubmissionVerdict::Refused(refusal::kBadReplay, error);
        // The tables this server holds are its build's; a replay of any other content is not guessed at.
        if (replay->content != AssetBundleManager::kApplicationVersion)
            return SubmissionVerdict::Refused(refusal::kUnknownContent, "no tables of content version " + replay->content + " here (" +
                                                         AssetBundleManager::kApplicationVersion + ")");
        // The limit itself passes: with the default budget 108000 ticks are simulated and 108001
        // are refused before any simulation.
        if (replay->outcome.ticks > budget.maxTicks)
            return SubmissionVerdict::Refused(refusal::kBudget, "a run of " + std::to_string(replay->outcome.ticks) + " ticks, over " +
                                                 std::to_string(budget.maxTicks));
        const ReplayCheck check = prepared_ ? ReplayVerifier::VerifyFromLobby(*replay) : ReplayVerifier::Verify(*replay);
        if (!check.error.empty()) {
            // The refusal code hangs on the wording of the replay verifier's messages. If either
            // phrase changes there, a replay from other content is reported as bad_replay.
            const bool otherContent = check.error.find("recorded by") != std::string::npos ||
                                      check.error.find("other tables") != std::string::npos;
            return SubmissionVerdict::Refused(otherContent ? refusal::kUnknownContent : refusal::kBadReplay, check.error);
        }
        if (!check.difference.empty()) return SubmissionVerdict::Refused(refusal::kClaimMismatch, check.difference);
        SubmissionVerdict v;
        v.verified = true;
        // The score comes from the re-simulation, not from the claim.
        v.score = check.replayed.score;
        v.character = replay->profile.character;
        return v;
    }

private:
    bool prepared_ = false;
};
}  // namespace

std::unique_ptr<RunVerifier> MakeSimulationVerifier(const std::string& contentDir) {
    std::error_code ec;
    // With the error code passed in, a path that cannot be examined counts as no folder instead of
    // throwing.
    if (!std::filesystem::is_directory(std::filesystem::path(contentDir) / "DataTables", ec)) {
        spdlog::error("verification: {} is not an installed content folder (no DataTables); this server verifies no runs",
                      contentDir);
        return nullptr;
    }
    Paths::SetContentDir(contentDir);
    return std::make_unique<SimulationVerifier>();
}

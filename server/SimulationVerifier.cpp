#include "SimulationVerifier.h"

#include <spdlog/spdlog.h>

std::unique_ptr<ReplayVerifier> MakeSimulationVerifier(const std::string& contentDir) {
    spdlog::warn("verification: the run simulation is not linked into this build ({}); players' scores are taken as posted, unverified, and run uploads are refused",
                 contentDir);
    return nullptr;
}

/*
 * Keeps the one ad network of the process in a slot that Get fills with a simulated network
 * whenever it is empty, also after Set was given null.
 */
#include "engine/platform/AdNetwork.h"

#include "engine/platform/SimulatedAdNetwork.h"

namespace {
std::unique_ptr<IAdNetwork>& Slot() {
    static std::unique_ptr<IAdNetwork> network;
    return network;
}
}  // namespace

IAdNetwork& AdNetwork::Get() {
    if (!Slot()) Slot() = std::make_unique<SimulatedAdNetwork>();
    return *Slot();
}

void AdNetwork::Set(std::unique_ptr<IAdNetwork> network) { Slot() = std::move(network); }

bool AdNetwork::IsSet() { return static_cast<bool>(Slot()); }

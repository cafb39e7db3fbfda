#pragma once
// The device's unique identifier, as a phone reports it: 32 lowercase hex digits. This desktop
// stand-in creates a random one once and keeps it in the user's data directory ("device_id"),
// so the same install always answers the same (it is the password of older saved progress).
#include <optional>
#include <string>

class DeviceId {
public:
    static std::string deviceUniqueIdentifier();
    // Tests: answer this instead of the stored id (nullopt goes back to the file).
    static void SetOverride(std::optional<std::string> id);
    static constexpr const char* kFileName = "device_id";
};

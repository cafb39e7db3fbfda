#pragma once
// The remote configuration record: interstitial pacing, free-coin cool-down, newest version.
#include <cstdint>
#include <optional>
#include <string>

struct VersionCheck {
    std::string Ad_Frequency;             // JSON text of [bound, interval] pairs
    int32_t Shop_Ad_Time = 0;             // seconds
    std::string Android_version_key = "0";
    std::string IOS_version_key = "0";
    bool FORCE_UPDATE_AOS = false;
    bool FORCE_UPDATE_IOS = false;

    // The longest cool-down a configuration may set (a week, in seconds); more is a typing slip.
    static constexpr int32_t kMaxShopAdTime = 7 * 24 * 3600;
    // A cool-down given as text: seconds in [0, kMaxShopAdTime], else nullopt (and a log line).
    static std::optional<int32_t> ShopAdTimeOf(const std::string& text);

    // Reads a JSON text leniently (numbers may come as numeric strings); nullopt when it is not
    // a JSON object. A cool-down out of range keeps the default.
    static std::optional<VersionCheck> Parse(const std::string& jsonText);
    // The whole record as JSON text, fields in their order.
    std::string ToJsonText() const;

    // The running build's version, dot-separated numbers.
    static const char* AppVersion();
    // True when `server` names a newer version than `app`: components compared as numbers from
    // the left while both read as numbers; the shorter list or a non-number ends the walk (false).
    static bool IsNewer(const std::string& server, const std::string& app);
};

inline constexpr const char* kDefaultVersionCheckText =
    "{\"Ad_Frequency\":\"[[9,3],[19,2],[1000000,1]]\",\"Shop_Ad_Time\":\"600\"}";

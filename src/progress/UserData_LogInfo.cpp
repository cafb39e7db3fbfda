// UserData::LogInfo: the install moment, kept as a decimal tick count.
#include <charconv>

#include "core/TimeUtils.h"
#include "progress/UserData.h"

namespace {
DateTime ParseTicks(const std::string& text) {
    int64_t ticks = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // The whole text must be one non-negative number: empty text, "12x" and "-5" all give
    // MinValue.
    if (ec != std::errc{} || end != text.data() + text.size() || ticks < 0) return DateTime::MinValue();
    return DateTime{ticks, DateTime::Kind::Unspecified};
}
}  // namespace

// The first call on an empty installDate writes the current ticks into it, so a mere read can set
// the install moment.
DateTime UserData::LogInfo::InstallDate() {
    if (cachedInstallDate_.ticks == 0) {
        if (installDate.empty()) installDate = std::to_string(TimeUtils::NOW().ticks);
        cachedInstallDate_ = ParseTicks(installDate);
    }
    return cachedInstallDate_;
}

// Unlike InstallDate, this neither stamps an empty installDate nor fills the cache.
DateTime UserData::LogInfo::PeekInstallDate() const {
    if (cachedInstallDate_.ticks != 0) return cachedInstallDate_;
    return installDate.empty() ? DateTime::MinValue() : ParseTicks(installDate);
}

/*
 * Turns the pacing text into sorted bands of counter values, then answers for a single value by
 * finding the band it falls in. Decode accepts or rejects the text as a whole, and Build starts
 * each band where the previous bound ended.
 */
#include "services/InterstitialSchedule.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/Log.h"

std::optional<std::vector<std::vector<uint64_t>>> InterstitialSchedule::Decode(std::string_view text) {
    const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (!doc.is_array()) return std::nullopt;
    std::vector<std::vector<uint64_t>> pairs;
    for (const auto& inner : doc) {
        if (!inner.is_array()) return std::nullopt;
        std::vector<uint64_t> numbers;
        for (const auto& v : inner) {
            if (!v.is_number_unsigned()) return std::nullopt;
            numbers.push_back(v.get<uint64_t>());
        }
        pairs.push_back(std::move(numbers));
    }
    return pairs;
}

InterstitialSchedule InterstitialSchedule::Build(std::string_view adFrequency, bool* complete) {
    if (complete) *complete = true;
    auto pairs = Decode(adFrequency);
    if (!pairs) {
        LOG_WARN("Ad_Frequency '{}' does not read; using {}", adFrequency, kFallback);
        pairs = Decode(kFallback);
    }
    // A pair too short to have a bound sorts first, so the build stops before any band.
    std::stable_sort(pairs->begin(), pairs->end(), [](const auto& a, const auto& b) {
        if (a.empty() || b.empty()) return a.empty() && !b.empty();
        return a[0] < b[0];
    });
    InterstitialSchedule s;
    s.built = true;
    uint64_t counter = 0;
    for (const auto& p : *pairs) {
        if (p.size() < 2) {
            LOG_WARN("Ad_Frequency has a pair with fewer than two numbers; the schedule stops there");
            if (complete) *complete = false;
            break;
        }
        s.lastDieFlag = p[1];
        // A repeated bound adds no band, so the first pair given keeps the range, yet the later
        // one has still set lastDieFlag above.
        if (p[0] > counter) s.bands_.push_back({counter, p[0], p[1]});
        counter = std::max(counter, p[0]);
    }
    s.end_ = counter;
    return s;
}

bool InterstitialSchedule::At(uint64_t n) const {
    if (n == 0) return false;
    // With the fallback the bands are (0, 10] every 2, then (10, 15] and (15, 20] every 1: 4
    // shows, 3 doesn't, 11 to 20 all do.
    for (const Band& b : bands_)
        if (n > b.lo && n <= b.hi) return b.interval != 0 && (n - b.lo) % b.interval == 0;
    return false;
}

bool InterstitialSchedule::ShouldShow(uint64_t n) const {
    if (size() > 0 && n < size()) return At(n);
    // An interval of 0 or 1 means every call shows, and leaving here keeps 0 out of the modulo
    // below.
    if (lastDieFlag < 2) return true;
    return (n + 1) % lastDieFlag == 0;
}

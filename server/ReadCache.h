#pragma once
// Values read from the store and trusted for a short while: as fresh as this instance's own last
// read or write of them, and as fresh as the caller's window for what other instances change.
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

template <class V>
class ReadCache {
public:
    explicit ReadCache(size_t maxEntries) : maxEntries_(maxEntries) {}

    // The value remembered for `key` less than `ms` before `nowMs` (none after the clock went back).
    std::optional<V> Fresh(const std::string& key, int64_t nowMs, int64_t ms) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end() || nowMs - it->second.readMs >= ms || nowMs < it->second.readMs) return std::nullopt;
        return it->second.value;
    }
    void Remember(const std::string& key, V value, int64_t nowMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.size() >= maxEntries_) entries_.clear();  // cheap, and only a cache
        entries_[key] = {std::move(value), nowMs};
    }

private:
    struct Entry {
        V value;
        int64_t readMs = 0;
    };
    mutable std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
    size_t maxEntries_;
};

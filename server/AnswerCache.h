#pragma once
// Answers of the hot ranking reads, kept until the store's next commit. Rendering a top list
// reads and formats up to a hundred rows; under load a commit lands every millisecond or so
// while such reads come by the thousands a second, so most of them can take the last rendering.
// An answer is also made afresh once it is a second old: another process writing the same file
// (the operator's `player delete` beside a running server) is not in the count.
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

class AnswerCache {
public:
    // The answer for `key` as of the store's commit count `commits`, which the caller reads before
    // anything of the answer is: a kept answer read at that count or a later one, less than
    // kMaxAgeMs before `nowMs`, is as current as a fresh read. Otherwise `build` makes it, one
    // build at a time, so the reads that miss together wait for one rendering instead of each
    // making its own. A throwing build keeps nothing and reaches the caller.
    std::string Get(const std::string& key, uint64_t commits, int64_t nowMs, const std::function<std::string()>& build) {
        if (auto kept = Kept(key, commits, nowMs)) return *kept;
        std::lock_guard<std::mutex> one(building_);
        if (auto kept = Kept(key, commits, nowMs)) return *kept;  // built while this one waited
        std::string text = build();
        std::lock_guard<std::mutex> lock(mutex_);
        if (entries_.size() >= kMaxKeys) entries_.clear();  // the keys are few; this only bounds a bad caller
        Entry& entry = entries_[key];
        if (entry.text.empty() || entry.commits <= commits) entry = {commits, nowMs, text};
        return text;
    }
    static constexpr int64_t kMaxAgeMs = 1000;

private:
    static constexpr size_t kMaxKeys = 256;
    struct Entry {
        uint64_t commits = 0;
        int64_t builtMs = 0;
        std::string text;
    };

    std::optional<std::string> Kept(const std::string& key, uint64_t commits, int64_t nowMs) {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = entries_.find(key);
        if (it == entries_.end()) return std::nullopt;
        const Entry& e = it->second;
        if (e.text.empty() || e.commits < commits || nowMs - e.builtMs >= kMaxAgeMs || nowMs < e.builtMs)
            return std::nullopt;
        return e.text;
    }

    std::mutex mutex_;     // the entries
    std::mutex building_;  // one build at a time
    std::map<std::string, Entry> entries_;
};

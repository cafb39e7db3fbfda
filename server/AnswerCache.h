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
#include <string>

class AnswerCache {
public:
    // The answer for `key`. `commits` reads the store's commit count; a kept answer made from a
    // read begun after the count was where this call first found it, and less than kMaxAgeMs
    // before `nowMs`, is as current as a fresh read. Otherwise `build` makes it, one build of a
    // key at a time. The builder reads the count again once it holds the key, so its rendering
    // begins after every waiting read asked and serves them all: with commits landing between
    // any two reads, each waiter making its own rendering in turn would queue them without end.
    // A throwing build keeps nothing and reaches the caller.
    std::string Get(const std::string& key, const std::function<uint64_t()>& commits, int64_t nowMs,
                    const std::function<std::string()>& build) {
        const uint64_t asked = commits();
        Slot* slot = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            auto it = slots_.find(key);
            if (it == slots_.end()) {
                // The keys are a few limits of a few lists; past the bound only a bad caller gets here.
                if (slots_.size() >= kMaxKeys) return build();
                it = slots_.try_emplace(key).first;
            }
            slot = &it->second;
            if (slot->Serves(asked, nowMs)) return slot->text;
        }
        std::lock_guard<std::mutex> one(slot->building);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (slot->Serves(asked, nowMs)) return slot->text;  // built while this one waited
        }
        const uint64_t at = commits();
        std::string text = build();
        std::lock_guard<std::mutex> lock(mutex_);
        slot->kept = true;
        slot->commits = at;
        slot->builtMs = nowMs;
        slot->text = text;
        return text;
    }
    static constexpr int64_t kMaxAgeMs = 1000;

private:
    static constexpr size_t kMaxKeys = 512;
    struct Slot {
        std::mutex building;  // one build of this key at a time
        bool kept = false;
        uint64_t commits = 0;  // the count read before the kept answer's rendering began
        int64_t builtMs = 0;
        std::string text;
        bool Serves(uint64_t asked, int64_t nowMs) const {
            return kept && commits >= asked && nowMs >= builtMs && nowMs - builtMs < kMaxAgeMs;
        }
    };

    std::mutex mutex_;  // the slots' kept answers and the map (slots are never removed)
    std::map<std::string, Slot> slots_;
};

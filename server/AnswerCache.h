#pragma once
// Answers of the hot ranking reads, kept until the store's next commit. Rendering a top list
// reads and formats up to a hundred rows; under load a commit lands every millisecond or so
// while such reads come by the thousands a second, so most of them can take the last rendering.
// An answer is also made afresh once it is a second old: another process writing the same file
// (the operator's `player delete` beside a running server) is not in the count.
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <string>

class AnswerCache {
public:
    // The answer for `key`. `commits` reads the store's commit count (or anything that only
    // grows and moves on at least with every commit); a kept answer whose rendering began at
    // or after the count this call first found, and less than kMaxAgeMs before `nowMs`, is as
    // current as a fresh read. Otherwise one call renders it with `build` while the others
    // wait: those that asked before that rendering began take its answer (or its failure),
    // and those that asked after it wait for the next one, which begins after them all. So a
    // key has at most one rendering going, each serving every read that waited for it, even
    // with commits landing between any two reads.
    std::string Get(const std::string& key, const std::function<uint64_t()>& commits, int64_t nowMs,
                    const std::function<std::string()>& build) {
        const uint64_t asked = commits();
        for (;;) {
            Slot* slot = nullptr;
            std::shared_future<std::string> going;
            bool shares = false;
            std::promise<std::string> mine;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                auto it = slots_.find(key);
                if (it == slots_.end() && slots_.size() < kMaxKeys) it = slots_.try_emplace(key).first;
                if (it != slots_.end()) {
                    slot = &it->second;
                    if (slot->Serves(asked, nowMs)) return slot->text;
                    if (slot->rendering.valid()) {
                        going = slot->rendering;
                        shares = slot->renderingAt >= asked;
                    } else {
                        slot->renderingAt = commits();
                        slot->rendering = mine.get_future().share();
                    }
                }
            }
            // Past the bound on keys a list is neither kept nor shared; the keys are a limit of 1
            // to 100 for each of a few lists, so only a bad caller gets here.
            if (!slot) return build();
            if (going.valid()) {
                if (shares) return going.get();  // rethrows that rendering's failure
                going.wait();  // it began before this call asked; the next one will not
                continue;
            }
            try {
                std::string text = build();
                std::lock_guard<std::mutex> lock(mutex_);
                slot->kept = true;
                slot->commits = slot->renderingAt;
                slot->builtMs = nowMs;
                slot->text = text;
                slot->rendering = {};
                mine.set_value(text);
                return text;
            } catch (...) {
                std::lock_guard<std::mutex> lock(mutex_);
                slot->rendering = {};
                mine.set_exception(std::current_exception());
                throw;
            }
        }
    }
    static constexpr int64_t kMaxAgeMs = 1000;

private:
    static constexpr size_t kMaxKeys = 2048;
    struct Slot {
        bool kept = false;
        uint64_t commits = 0;  // the count read as the kept answer's rendering began
        int64_t builtMs = 0;
        std::string text;
        std::shared_future<std::string> rendering;  // the one going, if any
        uint64_t renderingAt = 0;                   // the count read as it began
        bool Serves(uint64_t asked, int64_t nowMs) const {
            return kept && commits >= asked && nowMs >= builtMs && nowMs - builtMs < kMaxAgeMs;
        }
    };

    std::mutex mutex_;  // the slots and the map (slots are never removed)
    std::map<std::string, Slot> slots_;
};

#pragma once
// A clean engine for one test: empty world and bus, scripted clock, headless backends,
// settings in a fresh temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/GameEventHandler.h"
#include "engine/Time.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs n frames of 1/60 s each (the scripted clock moves with them).
    void StepFrames(int n = 1, float dt = 1.0f / 60.0f);
    // The pump plus one frame, as the game runs it.
    const std::filesystem::path& tempDir() const { return tempDir_; }

    std::shared_ptr<ManualClock> clock;

private:
    std::filesystem::path tempDir_;
};

// Records every event of the given types that reaches it, with its payload bytes.
class EventWatcher : public GameEventHandler {
public:
    struct Seen {
        GameEventType type;
        std::vector<uint8_t> payload;
    };
    std::vector<Seen> seen;
    explicit EventWatcher(std::vector<GameEventType> types) : types_(std::move(types)) {}
    void OnEnable() override {
        for (auto t : types_) RegisterGameEvent(t);
    }
    void OnDisable() override { UnregisterGameEvent(nullptr); }
    void HandleGameEvent(GameEvent& ge) override {
        Seen s{ge.event_type, {}};
        if (const auto* st = ge.stream()) s.payload.assign(st->data(), st->data() + st->size());
        seen.push_back(std::move(s));
    }
    size_t Count(GameEventType t) const {
        size_t n = 0;
        for (const auto& s : seen) n += s.type == t;
        return n;
    }

private:
    std::vector<GameEventType> types_;
};

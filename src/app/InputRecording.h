#pragma once
// Replay files: every press, release and key of a session with its frame number, plus the seed,
// the content version and the frame count, so a run can be played again exactly (a player's bug
// report, a suspicious ranked score). Plain text, one event a line:
//
//   skyhop-replay 1
//   seed 1
//   content 0.1.0
//   frames 7200
//   p 311 360 1024      press at frame 311, canvas point (360, 1024)
//   r 312 360 1024      release
//   k 500 Left 1        key Left down (0: up)
//   end
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/input/Input.h"

struct InputRecording {
    static constexpr int kVersion = 1;
    static constexpr int64_t kMaxFrames = int64_t{60} * 60 * 60 * 6;  // six hours of ticks

    struct Event {
        enum class Kind : char { Press = 'p', Release = 'r', Key = 'k' };
        Kind kind = Kind::Press;
        int64_t frame = 0;
        Vec2 position{};
        KeyCode key = KeyCode::None;
        bool down = false;
    };

    uint32_t seed = 0;
    std::string contentVersion;
    int64_t frames = 0;
    std::vector<Event> events;

    // Notes this frame's input (presses, releases, key changes) as the game received it.
    void Capture(int64_t frame);
    // Pushes the events of `frame` into the input, as the platform would.
    void Feed(int64_t frame);

    std::string ToText() const;
    // Nullopt (and `error` filled) for a file of another version or a malformed line.
    static std::optional<InputRecording> FromText(const std::string& text, std::string& error);

private:
    std::vector<KeyCode> held_;
    size_t cursor_ = 0;
};

/*
 * Turns a session's input into a list of frame-stamped events and plays it back. Capture appends a
 * frame's pointer events and key changes, ToText writes the list as lines, FromText checks and
 * sorts such lines into a new recording, and Feed pushes the events into Input. Feed's cursor
 * moves forward and is not rewound, so frames must be fed in ascending order.
 */
#include "app/InputRecording.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace {
// Capture polls just these keys: a key the game reads but this list lacks would be missing from
// the replay. The order here is also the order of key events that share a frame.
constexpr KeyCode kKeys[] = {KeyCode::Escape, KeyCode::Left, KeyCode::Right, KeyCode::Down, KeyCode::Up,
                             KeyCode::A,      KeyCode::S,    KeyCode::D,     KeyCode::W,    KeyCode::Space,
                             KeyCode::Return};

// Canvas points are written with enough digits to come back bit for bit.
std::string Num(float v) {
    std::ostringstream s;
    // Nine significant digits identify any float; the stream's default of six would turn 360.12345
    // into 360.123.
    s.precision(9);
    s << v;
    return s.str();
}
}  // namespace

void InputRecording::Capture(int64_t frame) {
    for (const PointerPress& p : Input::Presses()) events.push_back({Event::Kind::Press, frame, p.position});
    for (const PointerPress& p : Input::Releases()) events.push_back({Event::Kind::Release, frame, p.position});
    for (KeyCode k : kKeys) {
        const bool wasHeld = std::find(held_.begin(), held_.end(), k) != held_.end();
        // GetKeyDown also catches a key that went down and is no longer held when polled. It joins
        // held_ now, and its release is recorded by the next Capture that finds it up.
        const bool down = Input::GetKeyDown(k) || Input::GetKey(k);
        if (down && !wasHeld) {
            events.push_back({Event::Kind::Key, frame, {}, k, true});
            held_.push_back(k);
        } else if (!down && wasHeld) {
            events.push_back({Event::Kind::Key, frame, {}, k, false});
            std::erase(held_, k);
        }
    }
    // The number of the last captured frame, not a tally of calls; it moves on even when the frame
    // had no input.
    frames = frame;
}

void InputRecording::Feed(int64_t frame) {
    // With events at frames 5, 7 and 9 and the cursor on the first, Feed(7) drops 5, pushes 7 and
    // stops at 9, which waits for its own frame.
    while (cursor_ < events.size() && events[cursor_].frame <= frame) {
        const Event& e = events[cursor_++];
        if (e.frame < frame) continue;  // already past: never replay out of order
        switch (e.kind) {
            case Event::Kind::Press: Input::PushPress(e.position); break;
            case Event::Kind::Release: Input::PushRelease(e.position); break;
            case Event::Kind::Key: Input::PushKey(e.key, e.down); break;
        }
    }
}

std::string InputRecording::ToText() const {
    std::ostringstream out;
    out << "skyhop-replay " << kVersion << "\nseed " << seed << "\ncontent " << contentVersion << "\nframes "
        << frames << "\n";
    for (const Event& e : events) {
        if (e.kind == Event::Kind::Key) {
            out << "k " << e.frame << ' ' << KeyCodeName(e.key) << ' ' << (e.down ? 1 : 0) << '\n';
        } else {
            // The enum's character is the line's tag, so the values of Press and Release must stay
            // the 'p' and 'r' that FromText looks for.
            out << static_cast<char>(e.kind) << ' ' << e.frame << ' ' << Num(e.position.x) << ' ' << Num(e.position.y)
                << '\n';
        }
    }
    out << "end\n";
    return out.str();
}

std::optional<InputRecording> InputRecording::FromText(const std::string& text, std::string& error) {
    InputRecording r;
    std::istringstream in(text);
    std::string line, word;
    int lineNo = 0;
    auto fail = [&](const std::string& why) {
        error = "replay line " + std::to_string(lineNo) + ": " + why;
        return std::nullopt;
    };
    bool header = false, ended = false;
    while (std::getline(in, line)) {
        ++lineNo;
        if (line.empty()) continue;
        std::istringstream l(line);
        l >> word;
        if (!header) {
            int version = 0;
            if (word != "skyhop-replay" || !(l >> version)) return fail("not a replay file");
            if (version != kVersion) return fail("version " + std::to_string(version) + " is not supported");
            header = true;
        } else if (word == "seed") {
            if (!(l >> r.seed)) return fail("bad seed");
        } else if (word == "content") {
            // Not checked, unlike seed and frames: an empty version is written as a bare "content
            // " and has to load again as empty.
            l >> r.contentVersion;
        } else if (word == "frames") {
            if (!(l >> r.frames) || r.frames < 0 || r.frames > kMaxFrames)
                return fail("bad frame count (at most " + std::to_string(kMaxFrames) + ")");
        } else if (word == "p" || word == "r") {
            Event e;
            e.kind = word == "p" ? Event::Kind::Press : Event::Kind::Release;
            // Event frames start at 1, while a frame count of 0 passes above as a session without
            // input.
            if (!(l >> e.frame >> e.position.x >> e.position.y) || e.frame < 1 || e.frame > kMaxFrames ||
                !std::isfinite(e.position.x) ||
                !std::isfinite(e.position.y))
                return fail("bad pointer event");
            r.events.push_back(e);
        } else if (word == "k") {
            Event e;
            e.kind = Event::Kind::Key;
            std::string name;
            int down = 0;
            if (!(l >> e.frame >> name >> down) || e.frame < 1 || e.frame > kMaxFrames) return fail("bad key event");
            e.key = KeyCodeFromName(name);
            if (e.key == KeyCode::None) return fail("unknown key " + name);
            e.down = down != 0;
            r.events.push_back(e);
        } else if (word == "end") {
            ended = true;
            break;
        } else {
            return fail("unknown entry '" + word + "'");
        }
    }
    if (!header) return fail("empty file");
    // The closing line is how a file cut off between two whole lines is told from a complete one.
    if (!ended) return fail("the file ends early (no 'end')");
    // Feed stops at the first later frame, so the list must ascend. The sort is stable to keep a
    // press ahead of its release when both fall in one frame.
    std::stable_sort(r.events.begin(), r.events.end(),
                     [](const Event& a, const Event& b) { return a.frame < b.frame; });
    return r;
}

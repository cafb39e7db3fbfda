/*
 * Gathers presses, releases, keys and typed text into static lists that the game reads during a
 * frame. ApplyScript feeds due script entries through the same Push calls, so readers cannot tell
 * them from other input. EndFrame then empties the per-frame lists, while held keys and the
 * pointer state carry over until a release or Reset.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <strings.h>

namespace {
struct KeyName {
    KeyCode key;
    const char* name;
};
// Both lookups take the first match, so "Escape" must stay ahead of "Back": either name reads as
// KeyCode::Escape, but that key is always written as "Escape".
constexpr std::array<KeyName, 15> kKeyNames{{{KeyCode::Escape, "Escape"},
                                            {KeyCode::Escape, "Back"},
                                            {KeyCode::Left, "Left"},
                                            {KeyCode::Right, "Right"},
                                            {KeyCode::Down, "Down"},
                                            {KeyCode::Up, "Up"},
                                            {KeyCode::A, "A"},
                                            {KeyCode::S, "S"},
                                            {KeyCode::D, "D"},
                                            {KeyCode::W, "W"},
                                            {KeyCode::Space, "Space"},
                                            {KeyCode::Return, "Return"},
                                            {KeyCode::P, "P"},
                                            {KeyCode::M, "M"},
                                            {KeyCode::Backspace, "Backspace"}}};
}  // namespace

KeyCode KeyCodeFromName(const std::string& name) {
    for (const auto& k : kKeyNames)
        if (strcasecmp(k.name, name.c_str()) == 0) return k.key;
    return KeyCode::None;
}

const char* KeyCodeName(KeyCode key) {
    for (const auto& k : kKeyNames)
        if (k.key == key) return k.name;
    return "None";
}

bool Input::GetKeyDown(KeyCode key) { return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end(); }
bool Input::GetKey(KeyCode key) { return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end(); }

void Input::PushPress(Vec2 canvasPos, int pointerId) {
    presses_.push_back({canvasPos, pointerId});
    pointer_ = canvasPos;
    pointerDown_ = true;
}

void Input::PushRelease(Vec2 canvasPos, int pointerId) {
    releases_.push_back({canvasPos, pointerId});
    pointer_ = canvasPos;
    pointerDown_ = false;
}

void Input::PushMove(Vec2 canvasPos) { pointer_ = canvasPos; }

void Input::PushKey(KeyCode key, bool down) {
    if (key == KeyCode::None) return;
    if (down) {
        // This test must run before the key joins keysHeld_; the other way round, GetKey would
        // already be true and no press would ever be recorded.
        if (!GetKey(key)) keysDown_.push_back(key);  // key repeat is not a new press
        if (!GetKey(key)) keysHeld_.push_back(key);
    } else {
        // keysDown_ is left alone, so a key pressed and released within one frame still answers
        // GetKeyDown.
        std::erase(keysHeld_, key);
    }
}

void Input::SetScript(std::vector<ScriptedInput> script) {
    // ApplyScript walks the script with a cursor and needs ascending frames; the stable sort keeps
    // entries of the same frame in the order they were given.
    std::stable_sort(script.begin(), script.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    script_ = std::move(script);
    scriptCursor_ = 0;
}

void Input::ApplyScript(int64_t frame) {
    if (releaseScriptedPress_) {
        PushRelease(pointer_);
        releaseScriptedPress_ = false;
    }
    if (drag_) {
        // The step is raised first, so a drag from x 0 to 120 is at 10 on the first call after its
        // press, at 110 on the eleventh, and is released at 120 on the twelfth.
        const float t = static_cast<float>(++drag_->step) / static_cast<float>(ScriptedInput::kDragFrames);
        const Vec2 at{drag_->from.x + (drag_->to.x - drag_->from.x) * t, drag_->from.y + (drag_->to.y - drag_->from.y) * t};
        if (drag_->step < ScriptedInput::kDragFrames) {
            PushMove(at);
        } else {
            PushRelease(drag_->to);
            drag_.reset();
        }
    }
    // Runs before new entries are delivered, so a scripted key stays held from its own call until
    // the next one.
    for (KeyCode k : keysReleasedAtEnd_) std::erase(keysHeld_, k);
    keysReleasedAtEnd_.clear();
    // With <=, an entry whose frame was skipped is delivered late instead of blocking the ones
    // behind it.
    while (scriptCursor_ < script_.size() && script_[scriptCursor_].frame <= frame) {
        const ScriptedInput& s = script_[scriptCursor_++];
        if (s.kind == ScriptedInput::Kind::Text) {
            PushText(s.text);
        } else if (s.kind == ScriptedInput::Kind::Press || s.kind == ScriptedInput::Kind::Drag) {
            // A new press ends a drag still under way where it has got to.
            if (drag_) PushRelease(pointer_);
            drag_.reset();
            PushPress(s.position);
            if (s.kind == ScriptedInput::Kind::Drag) drag_ = ScriptedDrag{s.position, s.to};
            else releaseScriptedPress_ = true;
        } else {
            PushKey(s.key, true);
            keysReleasedAtEnd_.push_back(s.key);
        }
    }
}

void Input::EndFrame() {
    typed_.clear();
    presses_.clear();
    releases_.clear();
    keysDown_.clear();
}

// pointer_ keeps its old value, but PointerPosition hides it once pointerDown_ is false.
void Input::Reset() {
    EndFrame();
    keysHeld_.clear();
    keysReleasedAtEnd_.clear();
    script_.clear();
    scriptCursor_ = 0;
    drag_.reset();
    pointerDown_ = false;
    textInputWanted_ = false;
    releaseScriptedPress_ = false;
}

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
constexpr std::array<KeyName, 14> kKeyNames{{{KeyCode::Escape, "Escape"},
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
                                            {KeyCode::M, "M"}}};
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
        if (!GetKey(key)) keysDown_.push_back(key);  // key repeat is not a new press
        if (!GetKey(key)) keysHeld_.push_back(key);
    } else {
        std::erase(keysHeld_, key);
    }
}

void Input::SetScript(std::vector<ScriptedInput> script) {
    std::stable_sort(script.begin(), script.end(), [](const auto& a, const auto& b) { return a.frame < b.frame; });
    script_ = std::move(script);
    scriptCursor_ = 0;
}

void Input::ApplyScript(int64_t frame) {
    if (releaseScriptedPress_) {
        PushRelease(pointer_);
        releaseScriptedPress_ = false;
    }
    for (KeyCode k : keysReleasedAtEnd_) std::erase(keysHeld_, k);
    keysReleasedAtEnd_.clear();
    while (scriptCursor_ < script_.size() && script_[scriptCursor_].frame <= frame) {
        const ScriptedInput& s = script_[scriptCursor_++];
        if (s.kind == ScriptedInput::Kind::Press) {
            PushPress(s.position);
            releaseScriptedPress_ = true;
        } else {
            PushKey(s.key, true);
            keysReleasedAtEnd_.push_back(s.key);
        }
    }
}

void Input::EndFrame() {
    presses_.clear();
    releases_.clear();
    keysDown_.clear();
}

void Input::Reset() {
    EndFrame();
    keysHeld_.clear();
    keysReleasedAtEnd_.clear();
    script_.clear();
    scriptCursor_ = 0;
    pointerDown_ = false;
    releaseScriptedPress_ = false;
}

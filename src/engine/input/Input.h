#pragma once
// Presses and keys of the current frame, from the platform or from a script (headless runs).
// Pointer positions are in design-canvas units: origin top-left, y down.
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

enum class KeyCode { None, Escape, Left, Right, Down, Up, A, S, D, W, Space, Return, P, M, Backspace };

// "Escape"/"Back", "Left", … as written in scripts; None when unknown.
KeyCode KeyCodeFromName(const std::string& name);
const char* KeyCodeName(KeyCode key);

struct PointerPress {
    Vec2 position{};  // canvas units
    int pointerId = 0;
};

struct ScriptedInput {
    enum class Kind { Press, Key, Drag, Text };
    // A drag moves the held pointer evenly from `position` to `to` over this many frames after
    // the press, then releases it there: a quick flick, as a thumb makes one.
    static constexpr int kDragFrames = 12;
    Kind kind = Kind::Press;
    int64_t frame = 0;  // delivered at the start of this frame (1-based)
    Vec2 position{};
    KeyCode key = KeyCode::None;
    Vec2 to{};  // Drag: where the pointer is released
    std::string text{};  // Text: what is typed, as a keyboard's text input sends it
};

class Input {
public:
    // This frame's new presses (down events), in arrival order.
    static const std::vector<PointerPress>& Presses() { return presses_; }
    static const std::vector<PointerPress>& Releases() { return releases_; }
    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    // Text typed this frame (UTF-8), while a text field asks for it.
    static const std::string& TypedText() { return typed_; }
    // A text field on screen asks for the platform's text input (the soft keyboard where there is
    // one); the platform layer reads this every frame.
    static void SetTextInputWanted(bool wanted) { textInputWanted_ = wanted; }
    static bool TextInputWanted() { return textInputWanted_; }
    // The pointer, while held.
    static std::optional<Vec2> PointerPosition() { return pointerDown_ ? std::optional<Vec2>(pointer_) : std::nullopt; }

    // Platform side.
    static void PushPress(Vec2 canvasPos, int pointerId = 0);
    static void PushRelease(Vec2 canvasPos, int pointerId = 0);
    static void PushMove(Vec2 canvasPos);
    static void PushKey(KeyCode key, bool down);
    static void PushText(const std::string& text) { typed_ += text; }
    static void SetScript(std::vector<ScriptedInput> script);
    // Delivers scripted input due this frame; scripted presses are released the next frame, and
    // a scripted drag moves over the following frames before its release.
    static void ApplyScript(int64_t frame);
    static void EndFrame();
    static void Reset();

private:
    static inline std::vector<PointerPress> presses_;
    static inline std::vector<PointerPress> releases_;
    static inline std::vector<KeyCode> keysDown_;
    static inline std::vector<KeyCode> keysHeld_;
    static inline std::vector<KeyCode> keysReleasedAtEnd_;
    static inline std::vector<ScriptedInput> script_;
    static inline size_t scriptCursor_ = 0;
    static inline std::string typed_;
    static inline bool textInputWanted_ = false;
    static inline Vec2 pointer_{};
    static inline bool pointerDown_ = false;
    static inline bool releaseScriptedPress_ = false;
    struct ScriptedDrag {
        Vec2 from{}, to{};
        int step = 0;  // frames moved so far
    };
    static inline std::optional<ScriptedDrag> drag_;
};

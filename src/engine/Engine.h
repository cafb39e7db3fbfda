#pragma once
// The tick loop: platform events, then input → main-thread queues → a physics step → Update →
// routines → LateUpdate → render (on the last tick before the display shows) → end-of-frame
// routines → deferred destruction. The main loop runs fixed 1/60 s ticks from an accumulator.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/render/TickBlend.h"

class RenderBackend;
class AudioBackend;

struct EngineConfig {
    enum class Video { Window, Offscreen, Headless };
    Video video = Video::Window;
    int width = 450;   // window or image size in pixels
    int height = 800;
    std::string title = "Skyhop";
    bool audio = true;  // false: the null audio backend
    bool vsync = true;  // a window presents at the display's rate
};

class Engine {
public:
    static Engine& Get();

    bool Init(const EngineConfig& config);
    void Shutdown();
    bool initialized() const { return initialized_; }
    const EngineConfig& config() const { return config_; }

    RenderBackend& renderer();
    AudioBackend& audio();
    // Replaces a backend (tests); the engine owns it from now on.
    void SetRenderer(std::unique_ptr<RenderBackend> backend);
    void SetAudio(std::unique_ptr<AudioBackend> backend);

    // Reads window, pointer and key events into Input; app pause and quit go to the game.
    void PollPlatformEvents();
    // Runs one tick of `unscaledDelta` seconds; `draw` false skips rendering (a catch-up tick
    // the display never shows).
    void Frame(float unscaledDelta, bool draw = true);

    // Draws the latest tick again (a display frame with no tick due).
    void Present() { Render(); }
    // A display faster than the ticks: draw positions between the last two ticks, `fraction`
    // of a tick past the latest (see TickBlend). Drawing only; the ticks never see it.
    void SetTickBlend(bool on) { blending_ = on; }
    bool tickBlend() const { return blending_; }
    void SetDrawFraction(float fraction) { drawFraction_ = fraction; }

    // Run right after input each frame, in order (the game's main-thread pump hooks in here).
    void AddFrameStartHook(std::function<void()> hook) { frameStartHooks_.push_back(std::move(hook)); }
    void ClearFrameStartHooks() { frameStartHooks_.clear(); }

    bool quitRequested() const { return quitRequested_; }
    void RequestQuit() { quitRequested_ = true; }
    // Delivers the app going to the background (true) or coming back (false).
    void SetApplicationPaused(bool paused);
    bool applicationPaused() const { return paused_; }
    // The window went to the background (focus lost or minimised) or came back.
    void SetApplicationFocus(bool focused);
    bool applicationFocused() const { return focused_; }
    // Tells the game the app quits; runs once.
    void DeliverApplicationQuit();

    Color clearColor = Color::FromRGBA8(0x6c, 0xc8, 0xf0);
    int lastPhysicsSteps = 0;

private:
    Engine() = default;
    void Render();

    EngineConfig config_{};
    std::unique_ptr<RenderBackend> renderer_;
    std::unique_ptr<AudioBackend> audio_;
    std::vector<std::function<void()>> frameStartHooks_;
    bool initialized_ = false;
    bool sdlInitialized_ = false;
    bool quitRequested_ = false;
    bool quitDelivered_ = false;
    bool paused_ = false;
    bool focused_ = true;
    bool blending_ = false;
    float drawFraction_ = 0.0f;
    TickBlend blend_;
};

/*
 * Owns the render and audio backends, turns SDL events into input and application state, and runs
 * the game frame by frame. Init picks the backends from the config and Shutdown takes everything
 * down again. PollPlatformEvents only queues input and records or broadcasts changes, while Frame
 * moves the world forward and calls Render. Pause, focus and quit each keep a flag, so that
 * components hear of a change once.
 */
#include "engine/Engine.h"

#include <SDL.h>

#include <algorithm>

#include "engine/Log.h"
#include "engine/Physics.h"
#include "engine/PlayerPrefs.h"
#include "engine/Renderable.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/platform/Notifications.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"
#include "engine/ui/UIRenderPass.h"

namespace {
KeyCode FromSdlKey(SDL_Keycode k) {
    switch (k) {
        case SDLK_ESCAPE:
        // The back button on Android acts as Escape.
        case SDLK_AC_BACK: return KeyCode::Escape;
        case SDLK_LEFT: return KeyCode::Left;
        case SDLK_RIGHT: return KeyCode::Right;
        case SDLK_DOWN: return KeyCode::Down;
        case SDLK_UP: return KeyCode::Up;
        case SDLK_a: return KeyCode::A;
        case SDLK_s: return KeyCode::S;
        case SDLK_d: return KeyCode::D;
        case SDLK_w: return KeyCode::W;
        case SDLK_SPACE: return KeyCode::Space;
        case SDLK_RETURN: return KeyCode::Return;
        case SDLK_p: return KeyCode::P;
        case SDLK_m: return KeyCode::M;
        case SDLK_BACKSPACE: return KeyCode::Backspace;
        default: return KeyCode::None;
    }
}
}  // namespace

Engine& Engine::Get() {
    static Engine engine;
    return engine;
}

bool Engine::Init(const EngineConfig& config) {
    config_ = config;
    // Sound alone is reason enough to start SDL, even with headless video.
    const bool wantsSdl = config.video != EngineConfig::Video::Headless || config.audio;
    if (wantsSdl && !sdlInitialized_) {
        if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
            LOG_ERROR("SDL: {}", SDL_GetError());
            return false;
        }
        sdlInitialized_ = true;
    }
    switch (config.video) {
        case EngineConfig::Video::Headless:
            renderer_ = CreateHeadlessRenderBackend({float(config.width), float(config.height)});
            break;
        case EngineConfig::Video::Offscreen:
        case EngineConfig::Video::Window:
            // Both modes use the same backend and differ in the offscreen flag; vsync is passed on
            // only for a real window.
            renderer_ = CreateSdlRenderBackend(config.title, config.width, config.height,
                                               config.video == EngineConfig::Video::Offscreen,
                                               config.vsync && config.video == EngineConfig::Video::Window);
            if (!renderer_) {
                LOG_ERROR("no renderer could be created");
                return false;
            }
            break;
    }
    if (config.audio) audio_ = CreateSdlAudioBackend();
    // Also catches an SDL audio backend that could not be created: the game then runs with the
    // null one, whereas a missing renderer makes Init fail.
    if (!audio_) {
        audio_ = CreateNullAudioBackend();
    }
    Resources::ClearCaches();
    initialized_ = true;
    quitRequested_ = quitDelivered_ = paused_ = false;
    return true;
}

void Engine::Shutdown() {
    // The world goes first, while physics and the backends still exist for whatever its teardown
    // calls. The backends in turn go before SDL_Quit, because they rely on SDL.
    World::Get().Clear();
    Resources::ClearCaches();
    Physics::Get().Reset();
    renderer_.reset();
    audio_.reset();
    frameStartHooks_.clear();
    blending_ = false;
    blend_ = TickBlend{};
    if (sdlInitialized_) SDL_Quit();
    sdlInitialized_ = false;
    initialized_ = false;
}

RenderBackend& Engine::renderer() {
    // Makes a headless backend on demand, so callers get a valid reference even before Init or
    // after Shutdown.
    if (!renderer_) renderer_ = CreateHeadlessRenderBackend({RenderBackend::kDesignWidth, RenderBackend::kDesignHeight});
    return *renderer_;
}

AudioBackend& Engine::audio() {
    if (!audio_) audio_ = CreateNullAudioBackend();
    return *audio_;
}

void Engine::SetRenderer(std::unique_ptr<RenderBackend> backend) {
    renderer_ = std::move(backend);
    Resources::ClearCaches();
}

void Engine::SetAudio(std::unique_ptr<AudioBackend> backend) {
    audio_ = std::move(backend);
    Resources::ClearCaches();
}

void Engine::SetApplicationPaused(bool paused) {
    // Minimizing a window and going to the background both ask for a pause; the second request
    // changes nothing and is not broadcast.
    if (paused_ == paused) return;
    paused_ = paused;
    World::Get().BroadcastApplicationPause(paused);
}

void Engine::SetApplicationFocus(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    World::Get().BroadcastApplicationFocus(focused);
}

void Engine::DeliverApplicationQuit() {
    // Repeated calls do nothing until Init clears the flag.
    if (quitDelivered_) return;
    quitDelivered_ = true;
    World::Get().BroadcastApplicationQuit();
}

void Engine::PollPlatformEvents() {
    if (!sdlInitialized_) return;
    // Null outside window mode, and also when SetRenderer has put in another kind of backend.
    // Touches and resizes are then ignored, while mouse and keys still work.
    auto* sdl = config_.video == EngineConfig::Video::Window ? dynamic_cast<SdlRenderBackendBase*>(renderer_.get())
                                                             : nullptr;
    // SDL sends typed text only while text input is on (and opens a soft keyboard for it where
    // the platform has one); it follows whether a text field on screen asks for it.
    if (Input::TextInputWanted() != (SDL_IsTextInputActive() == SDL_TRUE)) {
        if (Input::TextInputWanted()) SDL_StartTextInput();
        else SDL_StopTextInput();
    }
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            // Only noted here; components are told by DeliverApplicationQuit.
            case SDL_QUIT: quitRequested_ = true; break;
            case SDL_APP_WILLENTERBACKGROUND: SetApplicationPaused(true); break;
            case SDL_APP_DIDENTERFOREGROUND: SetApplicationPaused(false); break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                    SetApplicationFocus(false);
                    SetApplicationPaused(true);
                }
                // Ends the pause only; focus comes back with its own FOCUS_GAINED event.
                if (e.window.event == SDL_WINDOWEVENT_RESTORED) SetApplicationPaused(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) SetApplicationFocus(false);
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) SetApplicationFocus(true);
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && sdl) sdl->OnResized();
                break;
            case SDL_MOUSEBUTTONDOWN:
                // With a logical size set, SDL already reports mouse positions in canvas units.
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PushPress({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    Input::PushRelease({float(e.button.x), float(e.button.y)});
                break;
            case SDL_MOUSEMOTION:
                // SDL also sends touches as mouse events marked SDL_TOUCH_MOUSEID. They are
                // skipped here and for the buttons, or one touch would arrive twice, as the finger
                // events below handle it.
                if (e.motion.which != SDL_TOUCH_MOUSEID) Input::PushMove({float(e.motion.x), float(e.motion.y)});
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERUP:
            case SDL_FINGERMOTION:
                if (sdl) {
                    // Finger positions are fractions of the window: 0.5 in a window 800 wide is
                    // 400, which WindowToCanvas then turns into canvas units.
                    const Vec2 win = sdl->WindowSize();
                    const Vec2 p = sdl->WindowToCanvas(e.tfinger.x * win.x, e.tfinger.y * win.y);
                    const int id = static_cast<int>(e.tfinger.fingerId);
                    if (e.type == SDL_FINGERDOWN) Input::PushPress(p, id);
                    else if (e.type == SDL_FINGERUP) Input::PushRelease(p, id);
                    else Input::PushMove(p);
                }
                break;
            case SDL_KEYDOWN:
                // A held key sends repeated key-down events; only the first counts as a press.
                if (!e.key.repeat) Input::PushKey(FromSdlKey(e.key.keysym.sym), true);
                break;
            case SDL_KEYUP: Input::PushKey(FromSdlKey(e.key.keysym.sym), false); break;
            case SDL_TEXTINPUT:
                // Text queued before text input was switched off can still arrive here, and is
                // dropped.
                if (Input::TextInputWanted()) Input::PushText(e.text.text);
                break;
            default: break;
        }
    }
}

// The order matters. Time moves first, because the steps after it read the frame count and delta.
// Scripted input, scene loads and hooks come before physics, and physics before Update, so game
// code sees this frame's input and simulation results. Routines run between Update and LateUpdate.
void Engine::Frame(float unscaledDelta, bool draw) {
    World& world = World::Get();
    Time::BeginFrame(unscaledDelta);
    world.SetPass(World::Pass::FrameStart);
    Input::ApplyScript(Time::frameCount());
    world.AdvanceSceneLoads();
    for (auto& hook : frameStartHooks_) hook();
    lastPhysicsSteps = Physics::Get().Simulate(Time::deltaTime());
    world.RunUpdate();
    world.RunRoutines();
    world.RunLateUpdate();
    // Captured after LateUpdate, so that it includes the changes of all three passes, and also on
    // frames that are not drawn.
    if (blending_) blend_.Capture(Time::frameCount());
    if (draw) Render();
    world.RunEndOfFrame();
    // Comes after the end-of-frame pass, so objects destroyed in any pass of this frame stay in
    // memory until all passes are done.
    world.FlushDestroyed();
    audio().Update();
    NotificationCenter::Get().Update();
    PlayerPrefs::RetryPending(Time::realtimeSinceStartup());  // a store that was busy gets its writes
    // Last, once the passes that may read this frame's input have run.
    Input::EndFrame();
}

void Engine::Render() {
    RenderBackend& r = renderer();
    // Leaves before Apply, so a headless run never touches the blend.
    if (r.IsHeadless()) return;
    if (blending_) blend_.Apply(drawFraction_);
    UIRenderPass::Draw(r, clearColor);
    // Pairs with Apply: a return placed between the two would leave the blended state in place for
    // the game logic that follows.
    if (blending_) blend_.Restore();
}

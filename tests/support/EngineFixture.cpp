/*
 * Brings the engine's process-wide singletons to a known state before a test and clears them
 * afterwards. SetUp makes the temporary folder first, since the settings file lies in it, then
 * installs the scripted clock and the headless backends. StepFrames moves that clock and runs
 * whole engine frames.
 */
#include "support/EngineFixture.h"

#include <random>

#include "core/GameEventSubject.h"
#include "core/GameManager.h"
#include "engine/Engine.h"
#include "engine/Physics.h"
#include "engine/PlayerPrefs.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "engine/audio/AudioBackend.h"
#include "engine/input/Input.h"
#include "engine/platform/Paths.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UITweener.h"

void EngineFixture::SetUp() {
    std::random_device rd;
    tempDir_ = std::filesystem::temp_directory_path() / ("skyhop_test_" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(tempDir_);
    Paths::SetUserDataDir(tempDir_.string());
#ifdef SKYHOP_BINARY_DIR
    Paths::SetContentDir(std::string(SKYHOP_BINARY_DIR) + "/content");
#endif
    // A failed assertion here ends SetUp at once, and the test body is then not run.
    ASSERT_TRUE(PlayerPrefs::Open((tempDir_ / "settings.db").string()));
    clock = std::make_shared<ManualClock>();
    Time::SetClock(clock);
    Time::Reset();
    World::Get().Clear();
    World::Get().ClearSceneBuilders();
    GameEventSubject::ResetForTests();
    GameManager::bootStopReason.clear();
    Physics::Get().Reset();
    Input::Reset();
    UITweener::reducedMotion = false;
    Engine& engine = Engine::Get();
    engine.SetRenderer(CreateHeadlessRenderBackend({720, 1280}));
    engine.SetAudio(CreateNullAudioBackend());
    engine.SetTickBlend(false);
    // The engine outlives each test, so without this the hooks would pile up and Pump would run
    // several times a frame.
    engine.ClearFrameStartHooks();
    engine.AddFrameStartHook(&GameManager::Pump);
}

void EngineFixture::TearDown() {
    Engine::Get().SetTickBlend(false);
    World::Get().Clear();
    GameEventSubject::ResetForTests();
    Physics::Get().Reset();
    Resources::ClearCaches();
    PlayerPrefs::Close();
    std::error_code ec;
    std::filesystem::remove_all(tempDir_, ec);
}

void EngineFixture::StepFrames(int n, float dt) {
    for (int i = 0; i < n; ++i) {
        // The clock moves first, so the frame already sees the new time.
        clock->Advance(dt);
        Engine::Get().Frame(dt);
    }
}

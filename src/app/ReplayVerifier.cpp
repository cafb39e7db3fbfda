#include "app/ReplayVerifier.h"

#include <cstdio>
#include <memory>
#include <optional>

#include <spdlog/spdlog.h>

#include "app/GameApp.h"
#include "app/ReplayFeed.h"
#include "app/ReplayStore.h"
#include "app/RunRecorder.h"
#include "core/AppVersion.h"
#include "core/AssetBundleManager.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "core/WebRequest.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/platform/Notifications.h"
#include "engine/platform/Reachability.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIEventSystem.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/InGameUI_Tutorial.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/StateManager.h"
#include "gameplay/TouchController.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "progress/UI_Main.h"
#include "tables/TableManager.h"

namespace {
constexpr int kBootTicks = 3000;  // the lobby comes in a few hundred

// What a verification sets up in the process, undone when it ends.
struct VerifierSession {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    bool ok = false;

    // `pin`: the seed the lobby's climb is laid out from (else one drawn from `seed`).
    VerifierSession(uint32_t seed, std::optional<uint32_t> pin) {
        Reachability::Force(false);  // no services: nothing leaves the process
        Time::SetClock(clock);
        Time::Reset();
        NotificationCenter::Install(std::make_unique<RecordingNotifications>([] { return Time::realtimeSinceStartup(); }));
        EngineConfig config;
        config.video = EngineConfig::Video::Headless;
        config.audio = false;
        config.width = 720;
        config.height = 1280;
        ok = Engine::Get().Init(config) && PlayerPrefs::Open(":memory:");
        DataManager::ResetForTests();
        // Class-wide values of the run that an earlier session in this process may have left.
        FootholdSpecialTrigger::isChecking = true;
        FootholdSpecialTrigger::time = 0.0f;
        BackGroundManager::timeCount = 0.0f;
        BackGroundManager::isTimeUpActive = false;
        Random::InitState(seed);
        if (pin) Random::PinNextRunSeed(*pin);
        RunRecorder::keepReplays = false;
        RunRecorder::lastFinished.reset();
        InGameUI_ViewAds::countdownDecides = false;
        Engine::Get().ClearFrameStartHooks();
        Engine::Get().AddFrameStartHook(&GameManager::Pump);
    }
    ~VerifierSession() {
        UIEventSystem::afterDispatch = nullptr;
        RunRecorder::onFinished = nullptr;
        RunRecorder::keepReplays = true;
        InGameUI_ViewAds::countdownDecides = true;
        Engine::Get().ClearFrameStartHooks();
        Engine::Get().Shutdown();
        PlayerPrefs::Close();
        DataManager::ResetForTests();
        Reachability::Force(std::nullopt);
    }
    void Tick() {
        WebRequest::WaitUntilIdle();
        clock->Advance(Time::kTickSeconds);
        Engine::Get().Frame(static_cast<float>(Time::kTickSeconds), false);
    }
};

std::string Hex(uint64_t v) {
    char s[17];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

bool SameBuild(const RunReplay& replay, ReplayCheck& out) {
    if (replay.game == kSkyhopVersion && replay.content == AssetBundleManager::kApplicationVersion) return true;
    out.error = "recorded by Skyhop " + replay.game + " (content " + replay.content + "); this is " + kSkyhopVersion +
                " (content " + AssetBundleManager::kApplicationVersion + ")";
    return false;
}

// From the title to the lobby: the tables, the templates and the lobby's climb.
bool Boot(VerifierSession& session, ReplayCheck& out) {
    if (!session.ok) {
        out.error = "the headless engine could not start";
        return false;
    }
    RegisterGameScenes();
    World::Get().LoadScene("Title");
    for (int i = 0; i < kBootTicks && !ReplayFeed::LobbyReady() && GameManager::bootStopReason.empty(); ++i) session.Tick();
    out.ticks = Time::frameCount();
    if (!ReplayFeed::LobbyReady()) {
        out.error = "the game did not reach the lobby" +
                    (GameManager::bootStopReason.empty() ? std::string() : ": " + GameManager::bootStopReason);
        return false;
    }
    return true;
}

// From the lobby, its climb laid out from the replay's seed: the recorded decisions until the run ends.
ReplayCheck Play(VerifierSession& session, const RunReplay& replay, ReplayCheck out) {
    const uint64_t tables = TableManager::Instance()->tablesHash;
    if (tables != replay.tables) {
        out.error = "recorded on other tables (fingerprint " + Hex(replay.tables) + ", installed " + Hex(tables) + ")";
        return out;
    }
    if (Random::runSeed() != replay.seed) {
        out.error = "the climb was not laid out from the replay's seed";
        return out;
    }
    ReplayFeed feed(replay);
    Engine::Get().AddFrameStartHook([&feed] { feed.Deliver('s'); });
    UIEventSystem::afterDispatch = [&feed] { feed.Deliver('u'); };
    bool finished = false;
    RunRecorder::onFinished = [&finished](const RunReplay&) { finished = true; };
    ReplayFeed::ApplyProfile(replay.profile);
    GameObject::Create("ReplayDecisions")->AddComponent<ReplayFeedPasses>()->feed = &feed;
    feed.StartAtNextTick();
    const int64_t limit = replay.outcome.ticks + ReplayFeed::kOverrunTicks;
    while (!finished && Time::frameCount() - feed.base() <= limit) session.Tick();
    out.ticks = Time::frameCount();
    // The hooks reach the feed: none may outlive it (a booted lobby outlives this run; nothing
    // ticks it again, its decision object included).
    UIEventSystem::afterDispatch = nullptr;
    RunRecorder::onFinished = nullptr;
    Engine::Get().ClearFrameStartHooks();
    Engine::Get().AddFrameStartHook(&GameManager::Pump);
    if (!finished) {
        out.difference = "ticks: claimed " + std::to_string(replay.outcome.ticks) + ", the replayed run did not end";
        return out;
    }
    out.replayed = RunRecorder::lastFinished->outcome;
    out.difference = RunReplay::FirstDifference(replay.outcome, out.replayed);
    out.ok = out.difference.empty();
    return out;
}

// The lobby BootToLobby reached; kept until LeaveLobby (a forked child never leaves it).
std::unique_ptr<VerifierSession>& Lobby() {
    static auto* lobby = new std::unique_ptr<VerifierSession>();
    return *lobby;
}
}  // namespace

ReplayCheck ReplayVerifier::Verify(const RunReplay& replay) {
    ReplayCheck out;
    if (Lobby()) {
        out.error = "this process holds a booted lobby: verify from it";
        return out;
    }
    if (!SameBuild(replay, out)) return out;
    VerifierSession session(replay.seed, replay.seed);
    if (!Boot(session, out)) return out;
    return Play(session, replay, out);
}

bool ReplayVerifier::BootToLobby(std::string& error) {
    if (Lobby()) return true;
    ReplayCheck out;
    auto session = std::make_unique<VerifierSession>(0u, std::nullopt);
    if (!Boot(*session, out)) {
        error = out.error;
        return false;
    }
    Lobby() = std::move(session);
    return true;
}

ReplayCheck ReplayVerifier::VerifyFromLobby(const RunReplay& replay) {
    ReplayCheck out;
    if (!Lobby()) {
        out.error = "no lobby was booted";
        return out;
    }
    if (!SameBuild(replay, out)) return out;
    // The game's own path for a climb whose seed changed in the lobby (a late sign-in): bound to
    // the replay's seed, the lobby lays it out again on its next tick. Nothing of a run has begun.
    Random::PinNextRunSeed(replay.seed);
    Random::runSeedBinder = [seed = replay.seed](uint32_t) { return seed; };
    Lobby()->Tick();
    Random::runSeedBinder = nullptr;
    return Play(*Lobby(), replay, out);
}

void ReplayVerifier::LeaveLobby() {
    Lobby().reset();
}

int ReplayVerifier::VerifyFile(const std::string& path) {
    spdlog::set_level(spdlog::level::warn);  // the answer is the one line; the game's chatter is not
    std::string error;
    const auto replay = ReplayStore::Read(path, error);
    if (!replay) {
        std::fprintf(stderr, "skyhop: replay '%s' not verified: %s\n", path.c_str(), error.c_str());
        return 1;
    }
    const ReplayCheck check = Verify(*replay);
    if (!check.error.empty()) {
        std::fprintf(stderr, "skyhop: replay '%s' not verified: %s\n", path.c_str(), check.error.c_str());
        return 1;
    }
    if (!check.ok) {
        std::fprintf(stderr, "skyhop: replay '%s' does not hold: %s\n", path.c_str(), check.difference.c_str());
        return 1;
    }
    std::printf("replay '%s' holds: score %lld, coins %lld, row %d, stage %d, %lld ticks\n", path.c_str(),
                static_cast<long long>(check.replayed.score), static_cast<long long>(check.replayed.coins),
                check.replayed.highestRow, check.replayed.stage, static_cast<long long>(check.replayed.ticks));
    return 0;
}

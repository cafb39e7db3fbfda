/*
 * Boots the game and drains the work queued for the main thread. Awake restores the cached remote
 * configuration, or the built-in text when that does not read, and Start begins the table download
 * on the title. The download's callback then runs the managers' start-ups and loads the main
 * scene, unless bootStopReason has been set on the way. Apart from this chain, Pump runs queued
 * actions in order of arrival, sharing a mutex-guarded queue with CallAtMainThread.
 */
#include "core/GameManager.h"

#include "core/AssetBundleManager.h"
#include "core/Culture.h"
#include "core/GameEventSubject.h"
#include "core/TimeUtils.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/World.h"

void GameManager::Awake() {
    MainThread::Adopt();
    // Number and date text always use the game's own culture module, never the process locale.
    LOG_INFO("culture {} ({})", Culture::kName, Culture::kLocaleId);
    isAssetBundle = defaultIsAssetBundle;
    GameObject::DontDestroyOnLoad(&gameObject());
    if (startAds) startAds();
    StartRoutine(TimeUtils::getUtcTime());  // boot does not wait for the clock

    const std::string stored = PlayerPrefs::GetString("VersionCheck", "");
    if (!ParsingVersionCheck(stored)) ParsingVersionCheck(kDefaultVersionCheckText);
}

void GameManager::Start() {
    // Other scenes skip the whole chain, since finishing the download is what leads to
    // LoadMainScene.
    if (World::Get().activeScene().name != "Title") return;
    DownloadAssetBundle();
}

bool GameManager::ParsingVersionCheck(const std::string& jsonText) {
    if (jsonText.empty()) return false;
    auto parsed = VersionCheck::Parse(jsonText);
    if (!parsed) return false;
    version = *parsed;
    // No badge before this process has heard from the server.
    version->Android_version_key = version->IOS_version_key = VersionCheck::AppVersion();
    version->FORCE_UPDATE_AOS = version->FORCE_UPDATE_IOS = false;
    // Caches the text as received, not the record: the version keys and force flags overwritten
    // above stay changed in memory only.
    if (ApplyAdFrequency()) PlayerPrefs::SetString("VersionCheck", jsonText);
    return true;
}

void GameManager::SetVersionCheck() {
    if (!version) return;
    if (ApplyAdFrequency()) PlayerPrefs::SetString("VersionCheck", version->ToJsonText());
}

bool GameManager::ApplyAdFrequency() {
    // With no hook installed the configuration counts as accepted, so it is still cached. Callers
    // must make sure `version` holds a value, because it is dereferenced below.
    if (!applyAdFrequency) return true;
    if (applyAdFrequency(version->Ad_Frequency)) return true;
    LOG_WARN("remote configuration not cached: its Ad_Frequency has a pair with fewer than two numbers");
    return false;
}

bool GameManager::BuildVersionCheck() {
    return version && VersionCheck::IsNewer(version->Android_version_key, VersionCheck::AppVersion());
}

void GameManager::DownloadAssetBundle() {
    AssetBundleManager::OnCompleteAssetBundle = [this](bool ok) { OnCompleteAssetBundle(ok); };
    AssetBundleManager::Instance()->StartDownload();
}

void GameManager::OnCompleteAssetBundle(bool isSuccess) {
    // Drops the callback that captured `this`; a further completion does nothing instead of
    // running the start-ups twice.
    AssetBundleManager::OnCompleteAssetBundle = [](bool) {};
    isAssetBundleInit = isSuccess;
    if (!isSuccess) {
        bootStopReason = "the tables could not be obtained";
        LOG_ERROR("boot stopped: {}", bootStopReason);
        return;
    }
    if (initManagers) initManagers();
    if (!bootStopReason.empty()) return;  // a manager found the tables unusable
    StartRoutine(LoadMainScene());
}

Routine GameManager::LoadMainScene() {
    auto op = World::Get().LoadSceneAsync("Main");
    // Holds the new scene back until the load reports 0.9 or is done, and only then lets it
    // activate.
    op->allowSceneActivation = false;
    while (!op->isDone() && op->progress() < 0.9f) co_await NextFrame{};
    op->allowSceneActivation = true;
    AsyncOperation* load = op.get();  // `op` keeps it alive; see the capture rule in Routine.h
    co_await Until{[load] { return load->isDone(); }};
}

void GameManager::OnApplicationPause(bool paused) {
    if (paused && onSaveOnLeave) onSaveOnLeave();
}

void GameManager::OnApplicationQuit() {
    if (onSaveOnLeave) onSaveOnLeave();
}

void GameManager::CallAtMainThread(std::function<void()> action) {
    std::lock_guard<std::mutex> lock(actionMutex_);
    mainThreadActionQueue.push_back(std::move(action));
}

void GameManager::Pump() {
    MainThread::Adopt();
    GameEventSubject::CheckMainThreadQueueing();
    for (;;) {
        std::function<void()> action;
        {
            std::lock_guard<std::mutex> lock(actionMutex_);
            if (mainThreadActionQueue.empty()) return;
            action = std::move(mainThreadActionQueue.front());
            mainThreadActionQueue.pop_front();
        }
        // Runs with the mutex released, so an action may itself call CallAtMainThread without
        // deadlocking. What it adds is run by this same loop, which returns only once the queue is
        // empty.
        if (action) action();
    }
}

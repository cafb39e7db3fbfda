#pragma once
// The whole game in this process, as the headless runner builds it: real scenes, screens and
// tables (optionally patched), the scripted clock, and the bots as hands. A test boots to the
// lobby, changes the record as a player's progress would have, and plays runs.
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>

#include "app/GameApp.h"
#include "app/LoopBot.h"
#include "app/RunBot.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/World.h"
#include "engine/platform/Paths.h"
#include "engine/platform/Reachability.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/StateManager.h"
#include "progress/DataManager.h"
#include "progress/UI_Main.h"
#include "support/EngineFixture.h"

class GameSession : public EngineFixture {
protected:
    // What drives the run: nobody, the climbing bot, or the bot only to press Start.
    enum class Hands { None, Climb, StartOnly };

    void SetUp() override {
        EngineFixture::SetUp();
        DataManager::ResetForTests();
        Reachability::Force(true);
        Random::InitState(1);
        // Class-wide values of the run that a process running several sessions carries over.
        FootholdSpecialTrigger::isChecking = true;
        FootholdSpecialTrigger::time = 0.0f;
        BackGroundManager::timeCount = 0.0f;
        BackGroundManager::isTimeUpActive = false;
        Engine::Get().AddFrameStartHook([this] { Drive(); });
    }
    void TearDown() override {
        Reachability::Force(std::nullopt);
        DataManager::ResetForTests();
        EngineFixture::TearDown();
    }

    // Plays on the shipped tables with the data table changed by `patch` (the rest of the
    // installed content is shared).
    void PatchDataTable(const std::function<void(nlohmann::json&)>& patch) {
        namespace fs = std::filesystem;
        const fs::path shipped = fs::path(SKYHOP_BINARY_DIR) / "content";
        const fs::path mine = tempDir() / "content";
        fs::create_directories(mine / "DataTables");
        for (const auto& entry : fs::directory_iterator(shipped))
            if (entry.path().filename() != "DataTables") fs::create_directory_symlink(entry.path(), mine / entry.path().filename());
        for (const char* name : {"DT_QH_Caption.json", "DT_QH_Sound.json"})
            fs::copy_file(shipped / "DataTables" / name, mine / "DataTables" / name);
        std::ifstream in(shipped / "DataTables" / "DT_QH_Datas.json");
        nlohmann::json data = nlohmann::json::parse(in);
        patch(data);
        std::ofstream(mine / "DataTables" / "DT_QH_Datas.json") << data.dump();
        Paths::SetContentDir(mine.string());
    }

    // From the title to the lobby; a returning player past the tutorial.
    void BootToLobby() {
        RegisterGameScenes();
        World::Get().LoadScene("Title");
        ASSERT_TRUE(StepUntil([] { return LobbyShown(); }, 600)) << "the lobby never came";
        DataManager::GetData().commonInfo.isTutorial = false;
    }

    // One boost item of `index` chosen for the next run, its type at `level`.
    static void TakeBoost(int index, int level) {
        UserData::CommonInfo& c = DataManager::GetData().commonInfo;
        c.boostItemLevels[index] = level;
        c.UpdateItem(index, 1);
        c.EnableItem(index);
    }

    // Steps frames until `done` holds (checked after each frame); false after `maxFrames`.
    bool StepUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            StepFrames(1);
            if (done()) return true;
        }
        return false;
    }

    static GameState State() {
        const StateManager* s = World::Get().FindObjectOfType<StateManager>();
        return s ? s->currentState() : GameState::Invalid;
    }
    static bool LobbyShown() {
        const UI_Main* lobby = World::Get().FindObjectOfType<UI_Main>();
        return lobby && lobby->gameObject().activeInHierarchy() && State() == GameState::Init;
    }

    Hands hands = Hands::None;
    // The hands between runs (ads, the revive offer, the results); null leaves them alone.
    std::optional<LoopBot> loop;

private:
    void Drive() {
        if (loop && loop->Tick()) return;
        if (hands == Hands::Climb || (hands == Hands::StartOnly && State() == GameState::Init)) bot_.Tick();
    }
    RunBot bot_{1.0f, 1};
};

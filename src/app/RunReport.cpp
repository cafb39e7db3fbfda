#include "app/RunReport.h"

#include <algorithm>
#include <array>

#include "core/DeadType.h"
#include "core/GameState.h"
#include "gameplay/StateManager.h"
#include "progress/DataManager.h"

namespace {
constexpr std::array kStateNames{"Invalid", "Init", "Ready", "InPlay_Idle", "InPlay_Jumping", "GameOver"};
constexpr std::array kDeathNames{"DeadZone", "HittheThorn", "HittheFire", "ThrowtheBrokenWood", "ThrowtheSign"};

template <size_t N>
std::string NameOf(const std::array<const char*, N>& names, int v) {
    return v >= 0 && v < static_cast<int>(N) ? names[v] : std::to_string(v);
}
}  // namespace

void RunReport::ResetCounts() {
    landings = highestRow = runsStarted = runsFinished = 0;
    deaths.clear();
}

nlohmann::json RunReport::Build() {
    const UserData::CommonInfo& record = DataManager::GetData().commonInfo;
    const GameState state = StateManager::Exists() ? StateManager::Instance()->currentState() : GameState::Invalid;
    nlohmann::json dead = nlohmann::json::object();
    for (const auto& [name, n] : deaths) dead[name] = n;
    return {{"state", NameOf(kStateNames, static_cast<int>(state))},
            {"score", record.lastScore},
            {"highScore", record.highScore},
            {"coins", record.lastCoin},
            {"stage", record.lastStage},
            {"landings", landings},
            {"highestRow", highestRow},
            {"runsStarted", runsStarted},
            {"runsFinished", runsFinished},
            {"deaths", dead}};
}

void RunReport::Awake() {
    for (GameEventType t : {GameEventType::OnClickButton_GameStart, GameEventType::OnGroundedCharacter,
                            GameEventType::Dead_Character, GameEventType::ChangeState})
        RegisterGameEvent(t);
}

void RunReport::OnDestroy() { UnregisterGameEvent(nullptr); }

void RunReport::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::OnClickButton_GameStart: ++runsStarted; break;
        case GameEventType::OnGroundedCharacter:
            ++landings;
            highestRow = std::max(highestRow, ge.ReadInt());
            break;
        case GameEventType::Dead_Character: ++deaths[NameOf(kDeathNames, ge.ReadInt())]; break;
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>(); info && info->currentState == GameState::GameOver)
                ++runsFinished;
            break;
        default: break;
    }
}

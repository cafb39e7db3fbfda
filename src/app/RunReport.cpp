/*
 * Follows a run through game events and builds a JSON snapshot from what it noted, the saved
 * record and the live controllers. The start button clears the run's fields, the change from Ready
 * to InPlay_Idle starts the clock, landings update the last plate and row, and a death stops the
 * clock until a revive or GameOver. Totals such as landings and deaths carry on from run to run
 * until ResetCounts. A finished run's figures stay readable until the next start.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <array>

#include "core/DeadType.h"
#include "core/GameState.h"
#include "core/KpEnum.h"
#include "engine/Time.h"
#include "gameplay/BackGroundManager.h"
#include "gameplay/ComboController.h"
#include "gameplay/FeverCoinController.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/PickupCount.h"
#include "gameplay/StateManager.h"
#include "progress/DataManager.h"
#include "tables/TableManager.h"

namespace {
// Both tables are indexed by the numeric value, so their order must follow the game's own
// numbering. HandleGameEvent also compares against the text "DeadZone".
constexpr std::array kStateNames{"Invalid", "Init", "Ready", "InPlay_Idle", "InPlay_Jumping", "GameOver"};
constexpr std::array kDeathNames{"DeadZone", "HittheThorn", "HittheFire", "ThrowtheBrokenWood", "ThrowtheSign"};

// A value outside the table is reported as its number, so 7 in the table of five deaths gives "7".
template <size_t N>
std::string NameOf(const std::array<const char*, N>& names, int v) {
    return v >= 0 && v < static_cast<int>(N) ? names[v] : std::to_string(v);
}

// "391-445" for a band of the climb table; the last band is open ("1501-").
std::string BandOfRow(int row) {
    const SetFootHold_Node* band = TableManager::Exists() ? TableManager::Instance()->GetSetFootholdNodes(row) : nullptr;
    if (!band) return {};
    const auto& bands = TableManager::Instance()->GetData()->set_foothold_list;
    // Compares addresses, so it relies on the lookup returning an element of set_foothold_list
    // itself; a copy would never count as the last band.
    const bool last = band == &bands.back();
    return std::to_string(band->tile_count_min) + "-" + (last ? "" : std::to_string(band->tile_count_max));
}
}  // namespace

// Clears the totals over all runs as well as the current run, whereas ResetRun leaves the totals
// alone.
void RunReport::ResetCounts() {
    landings = highestRow = runsStarted = runsFinished = 0;
    deaths.clear();
    ResetRun("");
}

void RunReport::ResetRun(const std::string& startKind) {
    // Minus one stands for "not set" in runStart, diedAt and deathRow, since 0 can be a real time
    // or row.
    runStart = -1.0;
    runSeconds = 0.0;
    diedAt = -1.0;
    offerSeconds = 0.0;
    playState = GameState::Invalid;
    deathCause.clear();
    deathKind.clear();
    deathRow = -1;
    lastKind = startKind;
    lastRow = 0;
}

// Time spent dead is left out. Start at 10, death at 40, revive at 46: at 43 the result is 40 - 10
// = 30, and at 60 it is 60 - 10 - 6 = 44. Once the run has ended, runStart is negative and the
// stored runSeconds is returned.
double RunReport::PlayedSeconds() {
    if (runStart < 0.0) return runSeconds;
    return (diedAt >= 0.0 ? diedAt : Time::time()) - runStart - offerSeconds;
}

// Kind and row are those of the last landing, so a death in mid-jump is put down to the plate the
// character jumped from.
void RunReport::NoteDeath(const std::string& cause) {
    if (!deathCause.empty()) return;  // a hazard's throw or burn ends in the dead zone: the hazard is the cause
    deathCause = cause;
    deathKind = lastKind;
    deathRow = lastRow;
}

// Usable at any point of a run: StateManager and the controllers tested with Exists() fall back to
// Invalid or 0 when absent, and deathBand stays empty until a death has set a row.
nlohmann::json RunReport::Build() {
    const UserData::CommonInfo& record = DataManager::GetData().commonInfo;
    const GameState state = StateManager::Exists() ? StateManager::Instance()->currentState() : GameState::Invalid;
    nlohmann::json dead = nlohmann::json::object();
    for (const auto& [name, n] : deaths) dead[name] = n;
    nlohmann::json pickups = nlohmann::json::object();
    for (const auto& [name, n] : PickupCount::taken) pickups[name] = n;
    return {{"state", NameOf(kStateNames, static_cast<int>(state))},
            {"score", record.lastScore},
            {"highScore", record.highScore},
            {"coins", record.lastCoin},
            {"stage", record.lastStage},
            {"landings", landings},
            {"highestRow", highestRow},
            {"runsStarted", runsStarted},
            {"runsFinished", runsFinished},
            {"deaths", dead},
            {"combo", ComboController::haveComboPoint},
            {"maxCombo", ComboController::maxComboPoint},
            {"feverPoints", FeverCoinController::Exists() ? FeverCoinController::Instance()->GetFeverPoint() : 0},
            {"feverPhases", FeverCoinController::feverPhaseCount},
            {"pickups", pickups},
            {"cameraY", BackGroundManager::Exists() ? BackGroundManager::Instance()->CameraY() : 0.0f},
            {"cameraSpeed", BackGroundManager::Exists() ? BackGroundManager::Instance()->cameraSpeed : 0.0f},
            {"seconds", PlayedSeconds()},
            {"deathCause", deathCause},
            {"deathKind", deathKind},
            {"deathRow", deathRow},
            {"deathBand", deathRow >= 0 ? BandOfRow(deathRow) : std::string()}};
}

void RunReport::Awake() {
    for (GameEventType t : {GameEventType::OnClickButton_GameStart, GameEventType::OnGroundedCharacter,
                            GameEventType::Dead_Character, GameEventType::ChangeState,
                            GameEventType::Resurrection_Character})
        RegisterGameEvent(t);
}

void RunReport::OnDestroy() { UnregisterGameEvent(nullptr); }

void RunReport::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::OnClickButton_GameStart:
            ++runsStarted;
            PickupCount::Reset();
            // Cleared at the start button and not at GameOver, so that Build can still report the
            // last run's death and duration.
            ResetRun("plate_wood2");  // a run begins on the start plate
            break;
        case GameEventType::OnGroundedCharacter: {
            ++landings;
            lastRow = ge.ReadInt();
            highestRow = std::max(highestRow, lastRow);
            // With no grounded item the previous kind is kept; a property without a name is noted
            // as "Invalid".
            if (const Item_Foothold* f = Item_Character::currentGroundedItem)
                lastKind = std::string(kp::EnumName(f->GetFootholdProperty()).value_or("Invalid"));
            break;
        }
        case GameEventType::Dead_Character: {
            const std::string cause = NameOf(kDeathNames, ge.ReadInt());
            // Every death event is counted here, while diedAt and NoteDeath keep the first. A burn
            // followed by the dead zone adds one to both HittheFire and DeadZone, yet deathCause
            // stays HittheFire.
            ++deaths[cause];
            if (diedAt < 0.0) diedAt = Time::time();
            // The dead zone in mid-jump is a jump at an empty side; standing, the camera left the character behind.
            NoteDeath(cause == "DeadZone" && playState == GameState::InPlay_Jumping ? "Void" : cause);
            break;
        }
        case GameEventType::Resurrection_Character:
            // An empty cause lets NoteDeath accept the next death; deathKind and deathRow keep
            // their old values until then.
            deathCause.clear();
            // The wait has to be added before diedAt is cleared, or PlayedSeconds would count it
            // as play.
            if (diedAt >= 0.0) offerSeconds += Time::time() - diedAt;
            diedAt = -1.0;
            break;
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>()) {
                state = info->currentState;
                // Keeps the last in-play state through other state changes, so a death can still
                // be told apart as standing or in mid-jump.
                if (state == GameState::InPlay_Idle || state == GameState::InPlay_Jumping) playState = state;
                // InPlay_Idle also follows each jump, so the Ready check keeps a landing from
                // restarting the clock.
                if (info->beforeState == GameState::Ready && info->currentState == GameState::InPlay_Idle)
                    runStart = Time::time();
                if (info->currentState == GameState::GameOver) {
                    ++runsFinished;
                    // Must come before runStart is reset: with a negative runStart, PlayedSeconds
                    // would just return the old runSeconds. After a declined offer diedAt is still
                    // set, so the wait on it is not counted.
                    runSeconds = PlayedSeconds();
                    runStart = -1.0;
                }
            }
            break;
        default: break;
    }
}

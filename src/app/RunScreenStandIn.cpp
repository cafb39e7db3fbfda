/*
 * Fills in for run screens whose templates are not registered. It listens for state changes and
 * also polls the UIController's revive flag in Update, and it looks the template up again at each
 * use, so nothing needs switching off once a real screen is there. The game over starts a routine
 * that ends in the lobby.
 */
#include "app/RunScreenStandIn.h"

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "core/GameState.h"
#include "progress/DataManager.h"
#include "progress/PrefabName.h"
#include "progress/UIController.h"

namespace {
// A template may be registered with or without the "Prefabs/" folder, so both names count.
bool HasTemplate(PrefabName name) {
    const std::string member(PrefabNameToString(name));
    return Resources::HasTemplate("Prefabs/" + member) || Resources::HasTemplate(member);
}
}  // namespace

void RunScreenStandIn::Awake() { RegisterGameEvent(GameEventType::ChangeState); }

void RunScreenStandIn::OnDestroy() { UnregisterGameEvent(nullptr); }

void RunScreenStandIn::Update() {
    auto* screens = World::Get().FindObjectOfType<UIController>();
    // Polled, so the refusal is sent again each update for as long as waitChooseRevive stays set.
    if (screens && screens->waitChooseRevive && !HasTemplate(PrefabName::InGameUI_ViewAds))
        KpUtil::SendGameEvent_NEW(GameEventType::Choose_Revive, false);
}

void RunScreenStandIn::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type != GameEventType::ChangeState) return;
    const auto info = ge.ReadClass<GameStateInfo>();
    if (!info) return;
    if (info->currentState == GameState::GameOver && !HasTemplate(PrefabName::InGameUI_DeathScene))
        StartRoutine(BackToLobby());
    // Only the step out of Ready counts; coming back to InPlay_Idle from another state must not
    // reopen the panel.
    if (info->beforeState == GameState::Ready && info->currentState == GameState::InPlay_Idle &&
        DataManager::GetData().commonInfo.isTutorial && !HasTemplate(PrefabName::InGameUI_Tutorial))
        if (auto* screens = World::Get().FindObjectOfType<UIController>(); screens && screens->touchedPanel)
            screens->touchedPanel->SetActive(true);
}

Routine RunScreenStandIn::BackToLobby() {
    co_await Seconds{kLobbyDelay};
    // The record is stored before the two events go out, so their listeners run after it.
    DataManager::SetUserData();
    KpUtil::SendGameEvent(GameEventType::DeathScene_End, nullptr);
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Main);
}

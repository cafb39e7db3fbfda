#pragma once
// Creates the character once and reuses it every run, turns each Touched into a jump toward the
// lowest in-reach foothold on the pressed side, hands stage changes to the run record, and counts
// the current quest at every run-state change (the only place quests are counted).
#include "core/GameEventHandler.h"
#include "core/TouchPosition.h"
#include "core/GameState.h"
#include "tables/TableEnums.h"

class GameObject;
class Item_Character;

class PlayerController : public GameEventHandler {
public:
    static inline GameObject* charInstanceObj = nullptr;  // the character, created once
    GameObject* characterPosition = nullptr;  // start marker
    GameObject* createParent = nullptr;       // the character's parent (the playfield)

    static Item_Character* Character();

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;

    void Init();
    void StartJump(TouchPosition tp, float xPos);
    // What the run-state change to `currentState` adds to the current quest of type `type`.
    void CheckQuest(GameState currentState, UserActionType type);
};

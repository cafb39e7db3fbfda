#pragma once
// Counts landings made without lingering. Every tenth combo announces COMBO_ACHIEVED (the label on
// the character, the coin shower plate ahead); a landing's hold timer on its foothold zeroes it.
// The combo never changes the score.
#include "core/MonoSingleton.h"
#include "core/GameState.h"

class ComboController : public EventSingleton<ComboController> {
public:
    // Class-wide, shared with the footholds and the character.
    static inline int haveComboPoint = 0;
    static inline int ActiveOnPoint = 20;           // "combo_plate": combo step of the big reward
    static inline float comboHoldingTime = 0.5f;    // "combo_sec": seconds a landing keeps the combo
    static inline int maxComboPoint = 0;            // best combo of the current run (report)

    GameState currentState = GameState::Invalid;

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;

    // A landing adds 1 (the foothold's SetGrounded calls it).
    static void AddComboPoint(int addValue);
    // The hold timer ran out, the run ended or the character was revived.
    static void ResetCombo() { haveComboPoint = 0; }
};

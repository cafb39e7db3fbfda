#pragma once
// The combo label over the character: every tenth combo shows "{0} Combo!" in the first colour;
// at multiples of the big-reward step ("combo_plate") it turns the second colour with sparkles.
#include "core/GameEventHandler.h"
#include "engine/Math.h"

class UIAnimation;
class UILabel;

class CharacterComboLabel : public GameEventHandler {
public:
    static constexpr Color ComboLabelColor_10{1.0f, 0.69411767f, 0.23137255f, 1.0f};
    static constexpr Color ComboLabelColor_50{0.1882353f, 1.0f, 0.0f, 1.0f};

    GameObject* ComboAnim = nullptr;          // the label's group, with its animation player
    UIAnimation* comboAnimation = nullptr;    // states "combo_idle2", "combo10_appear", "combo50_appear"
    UILabel* ComboLabel = nullptr;
    GameObject* ComboparticleObj = nullptr;
    GameObject* reviveEffect = nullptr;     // the character's revive glow, replayed at big combos

    static constexpr float kShowSeconds = 1.2f;     // the label and the glow fade from view after this
    static constexpr float kScreenHalfWidth = 360.0f;
    static constexpr float kLabelHalfWidth = 160.0f;

    void Awake() override;
    void OnDestroy() override;
    void HandleGameEvent(GameEvent& ge) override;

    void ShowCombo(int count);
    // Builds the label group above the character's head and the component that drives it.
    static CharacterComboLabel* AttachTo(GameObject& character, int depth);

private:
    void Play(const char* state);
    Routine HideLater();
    RoutineHandle hide_ = kInvalidRoutine;
};

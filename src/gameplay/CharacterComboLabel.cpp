/*
 * Shows the combo count over the character when COMBO_ACHIEVED arrives. The handler ignores the
 * event's payload and reads the count from ComboController's static field, so that field must be
 * updated before the event is sent. ShowCombo then clears the old look, filters the count and
 * restarts one hide timer, whose handle is kept in hide_. AttachTo leaves comboAnimation and
 * reviveEffect null, and the code using them does nothing until they are assigned.
 */
#include "gameplay/CharacterComboLabel.h"

#include <algorithm>

#include <spdlog/fmt/fmt.h>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "gameplay/ComboController.h"

CharacterComboLabel* CharacterComboLabel::AttachTo(GameObject& character, int depth) {
    GameObject* group = GameObject::Create("ComboAnim", &character);
    group->localPosition = {0.0f, 190.0f, 0.0f};  // above the head
    auto* label = GameObject::Create("ComboLabel", group)->AddComponent<UILabel>();
    label->font = "bold";
    label->fontSize = 40;
    label->size = {320.0f, 56.0f};
    label->effect = UILabel::Effect::Outline;
    label->effectColor = Color::FromRGBA8(0x3d, 0x2b, 0x4f);
    label->effectDistance = {3.0f, 3.0f};
    label->depth = depth;
    GameObject* particles = GameObject::Create("ComboParticles", group);
    for (int i = 0; i < 3; ++i) {
        auto* s = GameObject::Create("Sparkle", particles)->AddComponent<UISprite>();
        s->spriteName = "fx_combo_particle";
        s->size = {40.0f, 40.0f};
        s->depth = depth - 1;
        s->gameObject().localPosition = {-130.0f + 130.0f * i, i == 1 ? 40.0f : 10.0f, 0.0f};
    }
    auto* c = character.AddComponent<CharacterComboLabel>();
    c->ComboAnim = group;
    c->ComboLabel = label;
    c->ComboparticleObj = particles;
    return c;
}

void CharacterComboLabel::Awake() {
    if (ComboAnim) ComboAnim->SetActive(false);
    if (ComboparticleObj) ComboparticleObj->SetActive(false);
    RegisterGameEvent(GameEventType::COMBO_ACHIEVED);
}

void CharacterComboLabel::OnDestroy() { UnregisterGameEvent(nullptr); }

void CharacterComboLabel::HandleGameEvent(GameEvent& ge) {
    if (ge.event_type == GameEventType::COMBO_ACHIEVED) ShowCombo(ComboController::haveComboPoint);
}

Routine CharacterComboLabel::HideLater() {
    co_await Seconds{kShowSeconds};
    // Cleared first, so a later ShowCombo does not try to stop a routine that has already run its
    // course.
    hide_ = kInvalidRoutine;
    for (GameObject* o : {ComboAnim, ComboparticleObj, reviveEffect})
        if (o) o->SetActive(false);
}

void CharacterComboLabel::Play(const char* state) {
    if (comboAnimation) comboAnimation->Play(state);
}

void CharacterComboLabel::ShowCombo(int count) {
    // Hiding comes before the multiple-of-ten test, so a count such as 0 or 13 also clears a label
    // that is still up.
    if (ComboAnim) ComboAnim->SetActive(false);
    if (ComboparticleObj) ComboparticleObj->SetActive(false);
    Play("combo_idle2");
    if (count == 0 || count % 10 != 0) return;
    if (ComboAnim) ComboAnim->SetActive(true);
    if (ComboLabel) {
        ComboLabel->color = ComboLabelColor_10;
        KpUtil::SetText(ComboLabel, fmt::format("{} Combo!", count));
    }
    Play("combo10_appear");
    if (ComboAnim) {
        // Keep the whole label on screen above a character in a side column.
        const float x = gameObject().localPosition.x;
        // The limit is 360 - 160 = 200. A character at x = 240 gets a label offset of 200 - 240 =
        // -40, which puts the label's right edge at 360.
        const float limit = kScreenHalfWidth - kLabelHalfWidth;
        ComboAnim->localPosition.x = std::clamp(x, -limit, limit) - x;
    }
    // The previous timer must go, or it would hide this new label before its full time is up.
    if (hide_ != kInvalidRoutine) StopRoutine(hide_);
    hide_ = gameObject().activeInHierarchy() ? StartRoutine(HideLater()) : kInvalidRoutine;
    const int step = ComboController::ActiveOnPoint;
    // The first test also prevents a division by zero. With a step of 20, counts 10 and 30 keep
    // the first look while 20 and 40 get the second.
    if (step > 0 && count % step == 0) {
        Play("combo50_appear");
        if (ComboLabel) ComboLabel->color = ComboLabelColor_50;
        if (ComboparticleObj) ComboparticleObj->SetActive(true);
    }
}

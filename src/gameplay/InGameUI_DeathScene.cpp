/*
 * Plays the death animation and then hands over to the results. Enabling the object runs SetUI,
 * which announces the scene, dresses the character, picks an animation for the last stage and
 * starts it. The running clip calls back through OnAnimationEvent, whose end event leads to
 * EndAnimation and so to the event that starts the results. When nothing can be played, SetUI
 * calls EndAnimation itself.
 */
#include "gameplay/InGameUI_DeathScene.h"

#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISprite.h"
#include "progress/DataManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

void InGameUI_DeathScene::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    mAnimation = binder.Get<UIAnimation>("InGameUI_DeathScene");
    characterSprite = {binder.Get<UISprite>("Hero/Body")};
    footSprite = {binder.Get<UISprite>("Hero/Foot")};
    triggerObj = binder.Object("Trigger");
    TargetTextureTr = binder.Object("Stage");
    backdrop = binder.Object("Backdrop");
}

void InGameUI_DeathScene::Awake() { UIMaster::Awake(); }

void InGameUI_DeathScene::OnEnable() { SetUI(); }

std::string InGameUI_DeathScene::ChooseAnimation(const std::vector<GameOver_Node>& rows, int stage) {
    std::vector<const GameOver_Node*> candidates;
    for (const GameOver_Node& r : rows)
        if (r.stage_id == stage) candidates.push_back(&r);
    if (candidates.empty()) return "";
    // A lone row is taken whatever its weight, even 0; weights only decide between two or more
    // rows.
    if (candidates.size() == 1) return candidates.front()->animation_id;
    std::vector<const std::string*> list;
    // Each id goes in as often as its weight, so one even draw gives weighted odds: weights 1 and
    // 3 make four entries, chosen 25% and 75% of the time. A weight of 0 or less adds nothing, and
    // if that holds for all rows the result is empty.
    for (const GameOver_Node* r : candidates)
        for (int i = 0; i < r->animation_probability; ++i) list.push_back(&r->animation_id);
    if (list.empty()) return "";
    return *list[static_cast<size_t>(Random::cosmetic().Range(0, static_cast<int>(list.size())))];
}

void InGameUI_DeathScene::SetUI() {
    KpUtil::SendGameEvent(GameEventType::DeathScene_Start, nullptr);
    // Only the first showing tests the screen size; the moved position then stays for later ones.
    if (firstShown_) {
        firstShown_ = false;
        const Vec2 screen = Engine::Get().renderer().outputSize();
        if (screen.x == 427.0f && screen.y == 569.0f && TargetTextureTr) TargetTextureTr->localPosition.y = -175.0f;
    }
    if (triggerObj) triggerObj->SetActive(false);
    // An earlier EndAnimation hid both objects and lowered the panel, so each showing has to bring
    // all three back.
    if (backdrop) backdrop->SetActive(true);
    if (TargetTextureTr) TargetTextureTr->SetActive(true);
    if (mPanel) {
        mPanel->alpha = 1.0f;
        mPanel->depth = kDepth;
    }
    const UserData& user = DataManager::GetData();
    const Character_Node* row = TableManager::Instance()->GetCharacterList(user.characterInfo.currentCharacter);
    for (UISprite* s : characterSprite) KpUtil::ChangeSprite(s, row, CharacterSpriteName::Fall);
    for (UISprite* s : footSprite) KpUtil::ChangeSprite(s, row, CharacterSpriteName::Foot_Jump_C);

    const TableContext_Data* data = TableManager::Instance()->GetData();
    playing = data ? ChooseAnimation(data->gameover_list, user.commonInfo.lastStage) : std::string();
    // Once Play succeeds, ending the scene is left to the clip's EndAnimation event.
    if (!playing.empty() && mAnimation && mAnimation->Play(playing)) return;
    // Without an animation for the stage the results go on as if one had ended, so a run never
    // hangs on them.
    LOG_WARN("death scene: no animation for stage {} ('{}'); the results start at once", user.commonInfo.lastStage,
             playing);
    // Cleared after the warning has printed it, so an id that failed to play does not remain as
    // the chosen animation.
    playing.clear();
    EndAnimation();
}

void InGameUI_DeathScene::EndAnimation() {
    // The scene stays up until the results leave, but from here on the results are what shows
    // and what takes the touches.
    if (backdrop) backdrop->SetActive(false);
    if (TargetTextureTr) TargetTextureTr->SetActive(false);
    if (mPanel) mPanel->depth = DepthForClass(ClassName());  // back below the results and their dim
    KpUtil::SendGameEvent(GameEventType::GameOver_MainAnimation_Start, nullptr);
}

void InGameUI_DeathScene::EndAnimationSound() { PlaySound("SFX_29"); }

// Clip events are matched by function name; other names are ignored.
void InGameUI_DeathScene::OnAnimationEvent(const AnimationEvent& event) {
    if (event.function == "EndAnimation") EndAnimation();
    else if (event.function == "EndAnimationSound") EndAnimationSound();
}

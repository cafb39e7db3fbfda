/*
 * Sizes the banner to the screen on each enable and turns contacts at its two ends into events. A
 * trigger looks up its banner in Awake, and a contact with a "DeadZone" volume then goes through
 * OnHit to the banner, which sends ChangeBackGround or CloseNextRound.
 */
#include "gameplay/InGameUI_NextRound.h"

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/TriggerVolume.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UITexture.h"

void InGameUI_NextRound::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    mSprite = binder.Get<UITexture>("Banner");
    contentLabel = binder.Get<UILabel>("ContentLabel");
    upPoint = binder.Object("UpPoint");
}

void InGameUI_NextRound::OnEnable() {
    // The banner stands on its lower end, so its upper trigger moves with the height.
    const float height = KpUtil::GetScreenHeight() + kExtraHeight;
    if (mSprite) {
        // With a screen height of 800 the banner is 980 tall and centred at 490, which keeps its
        // lower end at 0 and puts the upper trigger at 980.
        mSprite->size.y = height;
        mSprite->gameObject().localPosition.y = height * 0.5f;
    }
    if (upPoint) upPoint->localPosition.y = height;
}

void InGameUI_NextRound::OnHit_DownPoint() { KpUtil::SendGameEvent(GameEventType::ChangeBackGround, nullptr); }

void InGameUI_NextRound::OnHit_UpPoint() { KpUtil::SendGameEvent(GameEventType::CloseNextRound, nullptr); }

void NextRound_Trigger::Awake() {
    // Starts at the trigger's own object and climbs until the nearest banner is found; without one
    // parentUI stays null and hits do nothing.
    for (GameObject* o = &gameObject(); o && !parentUI; o = o->parent()) parentUI = o->GetComponent<InGameUI_NextRound>();
}

void NextRound_Trigger::OnTriggerEnter(TriggerVolume& other) {
    if (other.CompareTag("DeadZone")) OnHit();
}

void NextRound_DownTrigger::OnHit() {
    if (parentUI) parentUI->OnHit_DownPoint();
}

void NextRound_UpTrigger::OnHit() {
    if (parentUI) parentUI->OnHit_UpPoint();
}

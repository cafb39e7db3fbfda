/*
 * Draws one shop card from its Character_Node row and the player's record. SetData only stores the
 * row and names the object, so Refresh must follow to show it. Refresh rebuilds the whole look
 * from scratch, and purchase and move-URL events lead to it as well. SetDisable and HideStates
 * change the state objects over that look, until the next Refresh brings the available one back.
 */
#include "progress/Item_CharacterList.h"

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/ui/UISprite.h"
#include "progress/DataManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
constexpr float kIconUp = 25.0f;  // icon anchor height of a card in view, layout units
}

void Item_CharacterList::BindTemplate(TemplateBinder& binder) {
    enableObj = binder.Object("EnableObj");
    disableObj = binder.Object("DisableObj");
    lockObj = binder.Object("LockObj");
    idle1Sprites = {binder.Get<UISprite>("Body")};
    idle2Sprites = {binder.Get<UISprite>("Blink")};
    footIdleSprites = {binder.Get<UISprite>("Foot")};
    stateIcon = binder.Get<UISprite>("StateIcon");
    AdStateIcon = binder.Get<UISprite>("AdStateIcon");
    childTransform = binder.Object("Picture");
    IconAchorTr = binder.Object("IconAnchor");
}

void Item_CharacterList::OnEnable() {
    RegisterGameEvent(GameEventType::Centered_CharacterList);
    RegisterGameEvent(GameEventType::Purchased_Character);
    RegisterGameEvent(GameEventType::Update_Character_Move_Url);
}

void Item_CharacterList::OnDisable() {
    UnregisterGameEvent(nullptr);
}

void Item_CharacterList::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Purchased_Character:
            // The event carries a character idx; cards showing another character ignore it.
            if (tableData && ge.ReadInt() == tableData->idx) {
                SetData(TableManager::Instance()->GetCharacterList(tableData->idx));
                Refresh();
            }
            break;
        case GameEventType::Update_Character_Move_Url:
            Refresh();
            break;
        default:
            break;  // Centered_CharacterList: the shop does the looks
    }
}

// The row is kept as a bare pointer, so it must outlive the card's use of it. Null is allowed and
// gives a card without a character.
void Item_CharacterList::SetData(const Character_Node* row) {
    tableData = row;
    gameObject().name = row ? std::to_string(row->idx) : "?";
}

void Item_CharacterList::Refresh() {
    // Undoes the lowered anchor of a dimmed card: +25 in view, -25 dimmed.
    if (IconAchorTr) IconAchorTr->localPosition.y = kIconUp;
    for (UISprite* s : idle1Sprites) KpUtil::ChangeSprite(s, tableData, CharacterSpriteName::Idle_1);
    for (UISprite* s : idle2Sprites) KpUtil::ChangeSprite(s, tableData, CharacterSpriteName::Idle_2);
    for (UISprite* s : footIdleSprites) KpUtil::ChangeSprite(s, tableData, CharacterSpriteName::Foot_Idle);
    if (enableObj) enableObj->SetActive(true);
    for (GameObject* o : {disableObj, lockObj})
        if (o) o->SetActive(false);
    // Both corner icons go off before the early return below, so an owned character's card shows
    // neither.
    if (stateIcon) stateIcon->gameObject().SetActive(false);
    if (AdStateIcon) AdStateIcon->gameObject().SetActive(false);
    if (!tableData || DataManager::GetData().characterInfo.HasCharacter(tableData->idx)) return;
    switch (tableData->char_type) {
        case CharacterPurchaseType::ADS:
            if (AdStateIcon) {
                AdStateIcon->gameObject().SetActive(true);
                AdStateIcon->SetSpriteName("icon_ad_on_jp");
            }
            return;
        case CharacterPurchaseType::FREE:
            // A FREE character gets the lock icon only when quest_open is set; otherwise the card
            // has no corner icon.
            if (!tableData->quest_open) return;
            [[fallthrough]];
        default:
            if (stateIcon) {
                stateIcon->gameObject().SetActive(true);
                stateIcon->SetSpriteName("icon_char_lock_jp");
            }
            return;
    }
}

void Item_CharacterList::SetDisable(bool disable) {
    if (!disable) {
        Refresh();
        return;
    }
    // Only the anchor and the state objects change; the picture and corner icon stay as the last
    // Refresh left them.
    if (IconAchorTr) IconAchorTr->localPosition.y = -kIconUp;
    if (disableObj) disableObj->SetActive(true);
    for (GameObject* o : {enableObj, lockObj})
        if (o) o->SetActive(false);
}

// Leaves the picture, icons and anchor alone; Refresh or SetDisable brings a state look back.
void Item_CharacterList::HideStates() {
    for (GameObject* o : {enableObj, disableObj, lockObj})
        if (o) o->SetActive(false);
}

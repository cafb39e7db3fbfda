#pragma once
// One character's card in the shop's family lists: the character's picture, its state looks
// (available, dimmed, locked) and a corner icon telling how a character not owned is obtained.
#include <vector>

#include "core/GameEventHandler.h"
#include "engine/ui/UITemplate.h"
#include "tables/TableContext_Data.h"

class GameObject;
class UISprite;

class Item_CharacterList : public GameEventHandler, public ITemplateBindable {
public:
    const Character_Node* tableData = nullptr;
    GameObject* enableObj = nullptr;
    GameObject* disableObj = nullptr;
    GameObject* lockObj = nullptr;
    std::vector<UISprite*> idle1Sprites;
    std::vector<UISprite*> idle2Sprites;
    std::vector<UISprite*> footIdleSprites;
    UISprite* stateIcon = nullptr;
    UISprite* AdStateIcon = nullptr;
    GameObject* childTransform = nullptr;  // the picture
    GameObject* IconAchorTr = nullptr;     // the icon anchor

    int GetCharacterIndex() const { return tableData ? tableData->idx : -1; }

    void BindTemplate(TemplateBinder& binder) override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;

    void SetData(const Character_Node* row);
    void Refresh();
    // Dims the card, or (false) brings it back with a refresh.
    void SetDisable(bool disable);
    // Hides all three state looks (an owned card before anything is centred).
    void HideStates();
};

/*
 * Looks up the widgets of one reward display by prefixed name, then shows coins, a character or an
 * item by hiding all three panes and switching on the one needed.
 */
#include "progress/RewardPanes.h"

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITemplate.h"
#include "tables/CharacterSpriteName.h"

void RewardPanes::Bind(TemplateBinder& binder, const std::string& prefix) {
    coinPane = binder.Object(prefix + "CoinPane");
    coinLabel = binder.Get<UILabel>(prefix + "CoinLabel");
    characterPane = binder.Object(prefix + "CharacterPane");
    characterBody = binder.Get<UISprite>(prefix + "CharacterBody");
    characterFoot = binder.Get<UISprite>(prefix + "CharacterFoot");
    itemPane = binder.Object(prefix + "ItemPane");
    itemSprite = binder.Get<UISprite>(prefix + "ItemSprite");
}

void RewardPanes::HideAll() {
    // Panes the template lacks stay null after Bind and are skipped, so a screen may carry fewer
    // than three.
    for (GameObject* pane : {coinPane, characterPane, itemPane})
        if (pane) pane->SetActive(false);
}

void RewardPanes::ShowCoins(int coins) {
    HideAll();
    if (coinPane) coinPane->SetActive(true);
    KpUtil::SetText(coinLabel, Culture::FormatNumber(static_cast<int64_t>(coins)));
}

void RewardPanes::ShowCharacter(const Character_Node* row) {
    // Hiding first keeps one pane visible when the same set is reused for another kind of reward.
    HideAll();
    if (characterPane) characterPane->SetActive(true);
    // Body and foot are separate sprites, both chosen from the same character row.
    KpUtil::ChangeSprite(characterBody, row, CharacterSpriteName::Idle_1);
    KpUtil::ChangeSprite(characterFoot, row, CharacterSpriteName::Foot_Idle);
}

void RewardPanes::ShowItem(const std::string& spriteName) {
    HideAll();
    if (itemPane) itemPane->SetActive(true);
    if (itemSprite) itemSprite->SetSpriteName(spriteName);
}

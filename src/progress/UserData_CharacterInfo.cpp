// Operations of UserData::CharacterInfo.
#include <algorithm>

#include "core/KpUtil.h"
#include "progress/DataManager.h"
#include "progress/UserData.h"

bool UserData::CharacterInfo::HasCharacter(int32_t index) const {
    return std::find(ownedCharacterList.begin(), ownedCharacterList.end(), index) != ownedCharacterList.end();
}

int32_t UserData::CharacterInfo::GetWatchCount(int32_t index) const {
    auto it = watchingAds.find(index);
    return it == watchingAds.end() ? 0 : it->second;
}

void UserData::CharacterInfo::UpdateAds(int32_t index) {
    // A missing entry starts from 0, so the first ad gives 1. The count rises before the event, so
    // listeners read the new number.
    ++watchingAds[index];
    KpUtil::SendGameEvent(GameEventType::Watch_Ads_Character_Complete, nullptr);
}

bool UserData::CharacterInfo::IsMovedLink(int32_t index) const {
    auto it = movedLink.find(index);
    return it != movedLink.end() && it->second;
}

void UserData::CharacterInfo::UpdateURL(int32_t index) {
    movedLink.try_emplace(index, true);
    KpUtil::SendGameEvent(GameEventType::Update_Character_Move_Url, nullptr);
}

void UserData::CharacterInfo::ChangeCharacter(int32_t index) {
    if (!HasCharacter(index)) return;
    currentCharacter = index;
    KpUtil::SendGameEvent_NEW(GameEventType::Update_CharacterIndex, index);
}

// Grants a character at most once: an owned one returns early, with no charge, event or change of
// selection.
void UserData::CharacterInfo::PurchasedCharacter(const Character_Node& row) {
    switch (row.char_type) {
        case CharacterPurchaseType::FREE:
        case CharacterPurchaseType::ADS:
        case CharacterPurchaseType::GACHA:
        case CharacterPurchaseType::ATTEND:
            if (HasCharacter(row.idx)) return;
            break;
        case CharacterPurchaseType::COIN:
            if (HasCharacter(row.idx)) return;
            // The ownership test above must come first, or a repeated purchase would be charged
            // again. UpdateCoin does not check the balance, so the caller must: 800 coins and a
            // price of 500 leave 300.
            DataManager::GetData().commonInfo.UpdateCoin(-row.char_price);
            break;
        case CharacterPurchaseType::POINT:  // unlocked by score only
        default:
            return;
    }
    // Must come before ChangeCharacter, which ignores characters not owned. Purchased_Character is
    // therefore sent while the previous character is still selected.
    ownedCharacterList.push_back(row.idx);
    KpUtil::SendGameEvent_NEW(GameEventType::Purchased_Character, row.idx);
    ChangeCharacter(row.idx);
}

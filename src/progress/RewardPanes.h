#pragma once
// Three panes that show one reward (coins, a character, a boost item); a screen shows the one
// its reward needs. Bound by a name prefix, so a screen can carry several sets.
#include <string>

#include "tables/TableContext_Data.h"

class GameObject;
class TemplateBinder;
class UILabel;
class UISprite;

struct RewardPanes {
    GameObject* coinPane = nullptr;
    UILabel* coinLabel = nullptr;
    GameObject* characterPane = nullptr;
    UISprite* characterBody = nullptr;
    UISprite* characterFoot = nullptr;
    GameObject* itemPane = nullptr;
    UISprite* itemSprite = nullptr;

    // "<prefix>CoinPane", "<prefix>CoinLabel", "<prefix>CharacterPane", "<prefix>CharacterBody",
    // "<prefix>CharacterFoot", "<prefix>ItemPane", "<prefix>ItemSprite".
    void Bind(TemplateBinder& binder, const std::string& prefix);
    void HideAll();
    void ShowCoins(int coins);
    void ShowCharacter(const Character_Node* row);
    // A boost item by its sprite name.
    void ShowItem(const std::string& spriteName);
};

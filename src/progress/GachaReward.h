#pragma once
// The chest: one reward drawn from the chest table (boost items, coins or a character never owned
// before), granted and saved at once, then shown on a place's three panes while the opening
// animation plays: the lobby's reward box, the results screen, the upgrade chest, the sign-in bonus.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "progress/UserData.h"
#include "tables/TableContext_Data.h"

class GameObject;
class TemplateBinder;
class UILabel;
class UISprite;
class UIAnimation;

class GachaReward {
public:
    // What a draw gives when every ticket left is a character already owned.
    static constexpr int kAllOwnedCoins = 100;

    struct Drawn {
        const Gacha_Node* row = nullptr;  // null: the all-owned fallback
        Gacha_Node::RewardType type = Gacha_Node::RewardType::COIN;
        int count = 0;  // coins or boost items
        int id = 0;     // boost or character idx
    };

    // Tickets: each row's idx, probability times, in table order.
    static std::vector<int> Tickets(const std::vector<Gacha_Node>& table);
    // Draws until the row is not a character the player owns. Nullopt when the table has no ticket.
    static std::optional<Drawn> Draw(const std::vector<Gacha_Node>& table, const UserData::CharacterInfo& owned);

    // A place's reward display: three panes and the chest animation (with an AnimationEnd).
    struct Display {
        GameObject* rewardItem = nullptr;
        GameObject* rewardCoin = nullptr;
        GameObject* rewardCharacter = nullptr;
        UISprite* itemSprite = nullptr;
        UILabel* rewardItemValueLabel = nullptr;
        UILabel* rewardCoinValueLabel = nullptr;
        std::vector<UISprite*> characterSprites;  // idle 1, idle 2, foot idle
        UIAnimation* gachaAnim = nullptr;
    };

    // The display of a template: `root` carries the "gacha_open" clip and holds the panes
    // RewardItem (Icon, Value), RewardCoin (Value) and RewardCharacter (Body, Blink, Foot).
    static Display BindDisplay(TemplateBinder& binder, const std::string& root);

    // A tap on `content`'s "Dim" backdrop puts the opened chest away once its animation is over.
    static void PutAwayOnTap(Display& display, GameObject* content);

    // Draws, grants the reward and saves the record at once (with the price the caller has just
    // taken), then shows it and plays "gacha_open"; `endStep` runs when the animation ends.
    // Returns what was drawn. Quitting or leaving mid-opening loses nothing.
    static std::optional<Drawn> Open(Display& display, std::function<void(const Drawn&)> endStep);
    // An opening cut short (its screen hidden by the back key or another screen): its end step
    // runs now, so the place gets its buttons back. Nothing when no opening is under way.
    static void Settle(Display& display);
};

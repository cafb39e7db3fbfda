#pragma once
// Lays out the endless column: three fixed pools of footholds arranged into numbered rows drawn
// from the climb bands and weighted candidates of the data table, every row that drops into the
// dead zone recycled as the next row at the top. Answers what a jump needs: the footholds in
// reach, where a revive puts the character, and where an automatic jump lands.
#include <vector>

#include "core/GameEventHandler.h"
#include "gameplay/FootHold_Info.h"
#include "gameplay/Item_Character.h"
#include "gameplay/NextCreateFoothold_GorupInfo.h"

class GameObject;
class Item_Foothold;

class FootholdController : public GameEventHandler {
public:
    static constexpr float kParkX = 2000.0f;    // where unused extra footholds wait
    static constexpr float kRecycleX = 3000.0f;  // where a recycled row waits for its new place

    static inline std::vector<Item_Foothold*> InRangedItem;  // in reach of the next jump
    static inline int realCreateItemCount = 0;
    static inline Item_Foothold* reviveFootholdItem = nullptr;

    GameObject* createItemParent = nullptr;
    GameObject* firstItemPosition = nullptr;
    std::vector<Item_Foothold*> footholdItems;     // the main foothold of each row
    std::vector<Item_Foothold*> prefareItems_2nd;  // pool of second footholds
    std::vector<Item_Foothold*> prefareItems_3rd;  // pool of third footholds
    bool isCreateItem = false;
    int currentCreateItemNumber = 0;  // number of the next row to create
    int characterMaxDistance = 300;   // layout units
    int jetPackCount = 10;            // footholds passed by the last jetpack flight
    int feverIndex = 0;
    NextCreateFoothold_GorupInfo footholdGroupInfo;
    Item_Foothold* lastItem = nullptr;
    int currentNumber = 0;  // row from which the last automatic jump started
    Item_Character::JumpType jumptype = Item_Character::JumpType::Normal;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    void CreateItems();
    void Init_FootHoldCollocate();
    void ReuseFoothold(bool isSecond, bool isThird, int uniqueIndex);
    void CheckInRangedItem(int n);
    void CheckReviveFoothold(int n);
    void CheckAutoJump(int passCount, Item_Character::JumpType type);
    // The highest row number laid out so far.
    int HighestRowNumber() const { return currentCreateItemNumber - 1; }

private:
    bool inLobby_ = false;  // the state is Init: the climb is laid out and no run has begun
    struct Drawn {
        std::vector<Item_Foothold*> objects;
        const FootHold_Node* first = nullptr;
        const SecondFootHold_Node* second = nullptr;
        const ThirdFootHold_Node* third = nullptr;
        int seq = 1;
    };
    Drawn DrawRow(int r, Item_Foothold* main);
    void SetFoothold(int number, Drawn& row);
    void Park(Item_Foothold* f, float x);
    Item_Foothold* TakeFree(std::vector<Item_Foothold*>& pool, bool second);
    Item_Foothold* GroundedItem(bool activeExtrasOnly) const;
    template <typename Fn>
    void ForEachFoothold(Fn&& fn) const;
};

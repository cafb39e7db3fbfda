#pragma once
// The character shop: three family lists that centre on a card, the centred character's state
// (in use, owned, obtainable, locked) on one confirm button, buying with coins, unlocking by
// rewarded ads with a shared cool-down, outside links, and the "new" marks of score unlocks.
#include <array>
#include <string>
#include <vector>

#include "core/DateTime.h"
#include "engine/Math.h"
#include "progress/UIMaster.h"
#include "tables/TableContext_Data.h"

class GameObject;
class Item_CharacterList;
class UIScrollView;
class UISprite;

class UI_Shop : public UIMaster {
public:
    enum class SubmitState { Used = 0, Have = 1, Enable_Purchase = 2, Locked = 3 };

    static constexpr double kAdCoolDownSeconds = 300.0;
    static constexpr const char* kAdRemainKey = "UI_Shop_AdRemain";
    static constexpr Color kEnabledColor = Color::FromRGBA8(41, 74, 159);
    static constexpr Color kDisabledColor = Color::FromRGBA8(85, 85, 85);
    static constexpr Color kInUseColor = Color::FromRGBA8(188, 95, 29);
    static constexpr Color kLockedColor = Color::FromRGBA8(128, 128, 128);
    static constexpr Color kCoinEffectColor = Color::FromRGBA8(51, 183, 172);
    static constexpr Color kCoinTextColor = Color::FromRGBA8(44, 141, 133);

    CharType selectCharType = CharType::KOVA;
    const Character_Node* currentCharacterTable = nullptr;  // null while nothing is centred
    GameObject* centeredObj = nullptr;
    SubmitState submitState = SubmitState::Locked;
    int scrollFocusCharIndex = -1;
    DateTime _lastAdViewTime{};
    std::string _lastAdViewText;
    std::array<GameObject*, 3> notiIcons{};
    std::array<GameObject*, 3> chknotiIcons{};
    std::array<std::vector<Item_CharacterList*>, 3> cardLists;

    UILabel* titleLabel = nullptr;
    UILabel* coinLabel = nullptr;
    UIButton* coinButton = nullptr;
    UIButton* closeButton = nullptr;
    UILabel* nameLabel = nullptr;
    UILabel* skinLabel = nullptr;
    UILabel* countLabel = nullptr;
    std::array<UIButton*, 3> tabButtons{};
    std::array<GameObject*, 3> tabSelected{};
    std::array<UIScrollView*, 3> lists{};
    UIButton* leftArrow = nullptr;
    UIButton* rightArrow = nullptr;
    UIButton* submitButton = nullptr;
    UISprite* submitSprite = nullptr;
    GameObject* commonPart = nullptr;
    UILabel* commonLabel = nullptr;
    GameObject* coinPart = nullptr;
    UILabel* coinPriceLabel = nullptr;
    GameObject* adPart = nullptr;
    UILabel* adLabel = nullptr;
    GameObject* adCounter = nullptr;
    UILabel* adCountLabel = nullptr;

    // Characters owned when centred once the best score reaches these.
    static constexpr std::array<std::pair<int, int>, 4> kScoreUnlocks = {
        {{13, 200}, {14, 500}, {26, 1000}, {27, 2000}}};

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    void Refresh();
    void OpenTab(CharType family);
    void OnDragStep();
    void OnCentered(GameObject* card);
    void OnClickSubmit();
    void OnClickArrow(bool right);
    // The cool-down look of the ad button: `full` also sets the confirm button.
    void UpdateAdButton(bool full);
    void RefreshNewMarks();
    void RefreshCount();

private:
    void BuildLists();
    void ShowButtonFor(const Character_Node& row);
    void ShowPart(GameObject* part);
    void SetLook(const char* sprite, Color effect);
    void OnAdResult(int idx, bool watched);
    Routine CenterLater(int family, int idx);
    Item_CharacterList* FindCard(int family, int idx) const;
    bool built_ = false;
};

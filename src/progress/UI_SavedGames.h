#pragma once
// The game service's saved-game selection: a small popup listing the player's slot with its
// play time and date; pick it (or create it when allowed) to go on, delete it when allowed.
#include <functional>
#include <string>
#include <vector>

#include "progress/UIMaster.h"
#include "services/OnlineServices.h"

struct SavedGamesOptions {
    std::string title;
    int maxListed = 1;
    bool allowCreate = false;
    bool allowDelete = false;
};

class UI_SavedGames : public UIMaster {
public:
    using Options = SavedGamesOptions;
    // Opens the popup; `picked` runs when the player picks or creates the entry.
    static void Show(Options options, std::function<void()> picked);
    static inline bool isOpen = false;

    UILabel* titleLabel = nullptr;
    UIButton* slotButton = nullptr;
    UILabel* slotNameLabel = nullptr;
    UILabel* slotInfoLabel = nullptr;
    UILabel* emptyLabel = nullptr;
    UIButton* createButton = nullptr;
    UILabel* createLabel = nullptr;
    UIButton* deleteButton = nullptr;
    UILabel* deleteLabel = nullptr;
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // "1:05:09" style play time of a slot.
    static std::string PlayTimeText(int64_t ms);

private:
    void Refresh();
    void Pick();
    static inline Options pending_;
    static inline std::function<void()> picked_;
    std::vector<SavedGameHandle> slots_;
    bool listed_ = false;
};

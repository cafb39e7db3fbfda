#pragma once
// The chest odds, as caption text (the odds are written, not computed).
#include <array>

#include "progress/UIMaster.h"

class UI_ChestOdds : public UIMaster {
public:
    UILabel* titleLabel = nullptr;
    std::array<UILabel*, 7> oddsLabels{};
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
};

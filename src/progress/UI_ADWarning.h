#pragma once
// The notice before a rewarded ad: what the ad is for, "watch" or "cancel".
#include "progress/UIMaster.h"

class UI_ADWarning : public UIMaster {
public:
    UILabel* contentLabel = nullptr;
    UIButton* viewButton = nullptr;
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

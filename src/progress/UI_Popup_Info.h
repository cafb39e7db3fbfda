#pragma once
// A small information popup with an OK button (its caption comes from the label's CaptionSetter
// each time the popup is shown); nothing in the game opens it yet, View_UI can.
#include "progress/UIMaster.h"

class UI_Popup_Info : public UIMaster {
public:
    UILabel* okLabel = nullptr;
    UIButton* okButton = nullptr;
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
};

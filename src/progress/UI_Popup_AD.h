#pragma once
// A small information popup with a close button; nothing in the game opens it yet, View_UI can.
#include "progress/UIMaster.h"

class UI_Popup_AD : public UIMaster {
public:
    UIButton* closeButton = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
};

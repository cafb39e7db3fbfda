#include "progress/UI_Popup_Info.h"

#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"

void UI_Popup_Info::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    okLabel = binder.Get<UILabel>("OkLabel");
    okButton = binder.Get<UIButton>("OkButton");
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_Popup_Info::Awake() {
    UIMaster::Awake();
    // OK acknowledges the information, so it closes the popup as the close button does.
    OnClick(okButton, [] { RequestClose(PrefabName::UI_Popup_Info); });
    OnClick(closeButton, [] { RequestClose(PrefabName::UI_Popup_Info); });
}


/*
 * Binds the popup's close button and makes a click on it request closing by prefab name.
 */
#include "progress/UI_Popup_AD.h"

#include "engine/ui/UIButton.h"

void UI_Popup_AD::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_Popup_AD::Awake() {
    UIMaster::Awake();
    OnClick(closeButton, [] { RequestClose(PrefabName::UI_Popup_AD); });
}

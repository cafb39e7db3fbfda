#include "progress/UI_ADWarning.h"

#include "core/KpUtil.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "services/ADManager.h"

void UI_ADWarning::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    contentLabel = binder.Get<UILabel>("ContentLabel");
    viewButton = binder.Get<UIButton>("ViewButton");
    closeButton = binder.Get<UIButton>("CloseButton");
}

void UI_ADWarning::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(viewButton, [] {
        ADManager::Instance()->RealViewVideo();
        RequestClose(PrefabName::UI_ADWarning);
    });
    OnClick(closeButton, [] {
        ADManager::Instance()->CancelVideo();
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_ADWarning);
    });
}

void UI_ADWarning::OnDisable() {
    // Closed some other way than its buttons (the back key): the request is declined, not left hanging.
    if (ADManager::Exists()) ADManager::Instance()->CancelVideo();
}

// The current placement is read only when the screen is enabled, so it has to be set before the
// screen is shown.
void UI_ADWarning::OnEnable() {
    // A placement without a notice of its own keeps the last text.
    if (const char* key = ADWarningCaptionKey(ADManager::Instance()->GetCurType)) SetCaption(contentLabel, key);
}

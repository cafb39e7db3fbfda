/*
 * Picks the logo texture from the caption language each time the screen is enabled, so a language
 * changed while it was off shows next time.
 */
#include "progress/UI_Title.h"

#include "core/KpUtil.h"
#include "engine/ui/UITexture.h"

void UI_Title::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    logo = binder.Get<UITexture>("Logo");
}

const std::string& UI_Title::LogoFor(SystemLanguage lang) const {
    if (lang == SystemLanguage::Portuguese) return poLogo;
    if (lang == SystemLanguage::Korean) return krLogo;
    return engLogo;
}

void UI_Title::OnEnable() {
    if (logo) logo->SetTexture(LogoFor(KpUtil::GetCaptionLanguage()));
}

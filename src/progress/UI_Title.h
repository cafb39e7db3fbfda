#pragma once
// The title screen: the game's logo in the player's language while boot and sign-in run.
#include <string>

#include "engine/platform/SystemLanguage.h"
#include "progress/UIMaster.h"

class UITexture;

class UI_Title : public UIMaster {
public:
    std::string poLogo = "textures/logo_pt.png";
    std::string krLogo = "textures/logo_kr.png";
    std::string engLogo = "textures/logo_en.png";
    UITexture* logo = nullptr;   // the widget that shows one of them

    void BindTemplate(TemplateBinder& binder) override;
    void OnEnable() override;
    // The logo for the caption language: Portuguese, Korean, else English.
    const std::string& LogoFor(SystemLanguage captionLanguage) const;
};

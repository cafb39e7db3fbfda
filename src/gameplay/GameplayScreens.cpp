/*
 * Binds four component classes to the names by which screen templates ask for them, so each string
 * must match the name used in the templates exactly.
 */
#include "gameplay/GameplayScreens.h"

#include "engine/ui/UITemplate.h"
#include "gameplay/DeathSceneSoundEvent.h"
#include "gameplay/InGameUI_DeathScene.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/UI_GameOver.h"

void RegisterGameplayScreens() {
    UITemplates::RegisterComponent<InGameUI_ViewAds>("InGameUI_ViewAds");
    UITemplates::RegisterComponent<InGameUI_DeathScene>("InGameUI_DeathScene");
    UITemplates::RegisterComponent<DeathSceneSoundEvent>("DeathSceneSoundEvent");
    UITemplates::RegisterComponent<UI_GameOver>("UI_GameOver");
}

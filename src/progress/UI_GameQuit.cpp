/*
 * Asks for confirmation before leaving the game: confirming saves the user data and then asks the
 * engine to quit, while going back only requests that this screen be closed.
 */
#include "progress/UI_GameQuit.h"

#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "progress/DataManager.h"

void UI_GameQuit::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    textLabel = binder.Get<UILabel>("TextLabel");
    confirmLabel = binder.Get<UILabel>("ConfirmLabel");
    backLabel = binder.Get<UILabel>("BackLabel");
    confirmButton = binder.Get<UIButton>("ConfirmButton");
    backButton = binder.Get<UIButton>("BackButton");
}

void UI_GameQuit::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    OnClick(confirmButton, [] {
        // The progress is written before the loop ends, whether or not a root manager saves on quit.
        DataManager::SetUserData();
        Engine::Get().RequestQuit();
    });
    OnClick(backButton, [] { RequestClose(PrefabName::UI_GameQuit); });
}

// The captions are looked up at each opening rather than once in Awake, so a lookup whose result
// has changed since then shows its new text.
void UI_GameQuit::OnEnable() {
    SetCaption(titleLabel, "lobby_0017");
    SetCaption(textLabel, "lobby_0028");
    SetCaption(confirmLabel, "btn_0001");
    SetCaption(backLabel, "btn_0002");
}

/*
 * Asks the player for a rating and remembers that an answer was given. Both buttons and the back
 * key lead to a handler that passes the isClose guard, calls Answer to store the flag, and then
 * requests the close. OnEnable clears isClose, so each showing accepts one answer, and a second
 * press while the popup is closing does nothing.
 */
#include "progress/UI_RateAPP.h"

#include "core/KpUtil.h"
#include "engine/input/Input.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "services/GameServiceManager.h"
#include "tables/TableManager.h"

void UI_RateAPP::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    textLabel = binder.Get<UILabel>("TextLabel");
    rateLabel = binder.Get<UILabel>("RateLabel");
    backLabel = binder.Get<UILabel>("BackLabel");
    rateButton = binder.Get<UIButton>("RateButton");
    backButton = binder.Get<UIButton>("BackButton");
}

void UI_RateAPP::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    if (TableManager::Exists()) url_link = TableManager::Instance()->GetConstraint(TableConstants::app_link);
    OnClick(rateButton, [this] { OnClickButton_Rate(); });
    OnClick(backButton, [this] { OnClickButton_Back(); });
}

void UI_RateAPP::OnEnable() {
    SetCaption(titleLabel, "lobby_0006");
    SetCaption(textLabel, "warning_0006");
    SetCaption(rateLabel, "btn_0001");
    SetCaption(backLabel, "btn_0014");
    isClose = false;
}

void UI_RateAPP::Update() {
    if (!isClose && Input::GetKeyDown(KeyCode::Escape)) OnClickButton_Back();
}

// Tests that the key exists, not its value, so declining counts as much as rating.
bool UI_RateAPP::Answered() { return KpUtil::PlayerPrefs_HasKey(PlayerPrefsKey::AppRate); }

void UI_RateAPP::Answer() {
    isClose = true;
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::AppRate, 1);
}

void UI_RateAPP::OnClickButton_Rate() {
    if (isClose) return;
    // Recorded before the store page opens, because the player may leave the app there.
    Answer();
    GameServiceManager::Instance()->GoStore();
    RequestClose(PrefabName::UI_RateAPP);
}

void UI_RateAPP::OnClickButton_Back() {
    if (isClose) return;
    Answer();
    RequestClose(PrefabName::UI_RateAPP);
}

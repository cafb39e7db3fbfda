#pragma once
// The cloud save confirmation: save or load, then the game service takes over (sign-in first
// when needed). The outcome itself comes as toasts from the cloud save.
#include "progress/UIMaster.h"

class UISprite;

class UI_CloudAlarm : public UIMaster {
public:
    enum class Alarm { None, Save, Load };
    Alarm AlarmType = Alarm::None;

    UILabel* titleLabel = nullptr;
    UILabel* bodyLabel = nullptr;
    UILabel* confirmLabel = nullptr;
    UILabel* backLabel = nullptr;
    UIButton* confirmButton = nullptr;
    UIButton* backButton = nullptr;
    UISprite* cloudIcon = nullptr;

    void BindTemplate(TemplateBinder& binder) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void HandleGameEvent(GameEvent& ge) override;

private:
    void SetTexts(Alarm alarm);
    void OnConfirm();
};

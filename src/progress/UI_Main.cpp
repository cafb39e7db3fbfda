#include "progress/UI_Main.h"

#include "core/Culture.h"
#include "core/GameManager.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "progress/DataManager.h"

void UI_Main::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    startButton = binder.Get<UIButton>("StartButton");
    startLabel = binder.Get<UILabel>("StartLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    highScoreTitle = binder.Get<UILabel>("HighScoreTitle");
    highScoreLabel = binder.Get<UILabel>("HighScoreLabel");
    rankingButton = binder.Get<UIButton>("RankingButton");
    settingsButton = binder.Get<UIButton>("SettingsButton");
    versionBadge = binder.Object("VersionBadge");
    cloudLoadButton = binder.Get<UIButton>("CloudLoadButton");
}

void UI_Main::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    PlaySound("BGM_3");
    OnClick(startButton, [] {
        PlaySound("SFX_27");
        DataManager::GetData().commonInfo.InitStageInfo();  // a new run's score, coins and stage
        KpUtil::SendGameEvent(GameEventType::OnClickButton_GameStart, nullptr);
    });
    OnClick(rankingButton, [] {
        PlaySound("SFX_1");
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Ranking);
    });
    auto openCloud = [](GameEventType alarm) {
        PlaySound("SFX_1");
        DataManager::SetUserData();
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_CloudAlarm);
        KpUtil::SendGameEvent(alarm, nullptr);
    };
    OnClick(settingsButton, [openCloud] { openCloud(GameEventType::ViewAlarm_CloudSave); });
    OnClick(cloudLoadButton, [openCloud] { openCloud(GameEventType::ViewAlarm_CloudLoad); });
}

void UI_Main::OnEnable() {
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::SET_UI);
    RegisterGameEvent(GameEventType::Update_Coin);
    Refresh();
}

void UI_Main::OnDisable() { UnregisterGameEvent(nullptr); }

void UI_Main::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>(); info && info->currentState == GameState::Ready)
                gameObject().SetActive(false);  // a run is starting
            break;
        case GameEventType::Update_Coin: SetCoin(ge.ReadInt()); break;
        case GameEventType::SET_UI: Refresh(); break;
        default: break;
    }
}

void UI_Main::SetCoin(int coins) { KpUtil::SetText(coinLabel, Culture::FormatNumber(static_cast<int64_t>(coins))); }

void UI_Main::Refresh() {
    const UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    SetCaption(startLabel, "lobby_0001");
    SetCaption(highScoreTitle, "lobby_0015");
    SetCoin(info.coin);
    KpUtil::SetText(highScoreLabel, Culture::FormatNumber(static_cast<int64_t>(info.highScore)));
    if (versionBadge) versionBadge->SetActive(GameManager::BuildVersionCheck());
}

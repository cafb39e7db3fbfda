/*
 * Keeps the run's HUD current by two routes: bus events push score, coins and fever points into
 * the labels, while Update polls the shared readings for the time-up and fever bars. Awake wires
 * the buttons and records the template's label sizes; each OnEnable then registers the events,
 * applies the text scale and refills the screen from the saved data through SetUI. While hidden,
 * the HUD keeps two registrations so that the small fever counter still resets. The pause and coin
 * buttons change nothing here, they only send events.
 */
#include "gameplay/InGameUI_Main.h"

#include <algorithm>
#include <cmath>

#include "core/Culture.h"
#include "core/GameState.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Random.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIProgressBar.h"
#include "engine/ui/UISprite.h"
#include "gameplay/BackGroundManager.h"
#include "presentation/AccessibilityOptions.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "tables/TableEnums.h"
#include "tables/TableManager.h"

namespace {
constexpr const char* kFeverIconIdle = "ingame_fevericon_idle";
constexpr int kFeverGauge = 3;  // points of the small fever counter
constexpr const char* kFeverIconHit = "ingame_fevericon_hit";

// A template may lack a bar: both helpers do nothing on null, so callers need no check.
void ShowBar(UIProgressBar* bar, bool on) {
    if (bar) bar->gameObject().SetActive(on);
}
void SetBar(UIProgressBar* bar, float value) {
    if (bar) bar->SetValue(value);
}
}  // namespace

// Returns a reference to one static object, so a function put in by a caller serves every later
// read, in Update as well as in RefreshFeverPoint. Until a BackGroundManager exists the time-up
// bar reads 0.
InGameUI_Main::RunReadings& InGameUI_Main::readings() {
    // No fever controller is in the run yet: no phase runs and no point is held.
    static RunReadings r{
        [] { return BackGroundManager::isTimeUpActive; },
        [] { return BackGroundManager::Exists() ? BackGroundManager::Instance()->CalcTimeUpBarValue() : 0.0f; },
        [] { return false; },
        [] { return 0.0f; },
        [] { return 0; },
        [](Vec3) {},
    };
    return r;
}

std::string InGameUI_Main::FormatAddPercent(float percent) {
    // Rounding to whole tenths comes first, so the choice between one decimal and none sees the
    // final value: 12.34 gives 123 tenths and shows 12.3, while 12.96 gives 130 and shows 13
    // without a decimal. A value such as 0.04 rounds to 0 tenths and leaves just "+%".
    const double tenths = std::round(static_cast<double>(percent) * 10.0);
    std::string number;
    if (tenths != 0.0) {
        const bool whole = std::fmod(tenths, 10.0) == 0.0;
        number = whole ? Culture::FormatNumber(static_cast<int64_t>(tenths / 10.0))
                       : Culture::FormatNumber(tenths / 10.0, 1);
    }
    return "+" + number + "%";
}

void InGameUI_Main::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    scoreLabel = binder.Get<UILabel>("ScoreLabel");
    highScore = binder.Get<UILabel>("HighScoreLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    scoreItemLabel = binder.Get<UILabel>("ScoreItemLabel");
    coinItemLabel = binder.Get<UILabel>("CoinItemLabel");
    enableScoreItem = binder.Object("EnableScoreItem");
    enableCoinItem = binder.Object("EnableCoinItem");
    comboLabel = binder.Get<UILabel>("ComboLabel");
    comboEffect = binder.Object("ComboEffect");
    feverLabel = binder.Get<UILabel>("FeverLabel");
    feverCountLabel = binder.Get<UILabel>("FeverCountLabel");
    feverBar = binder.Get<UIProgressBar>("FeverBar");
    TimeUpBar = binder.Get<UIProgressBar>("TimeUpBar");
    TimeLine = binder.Object("TimeLine");
    FeverPointAnim = binder.Get<UIAnimator>("FeverIcon");
    FeverObj = binder.Object("FeverObj");
    Anchor_TR = binder.Object("Anchor_TR");
    fireSprite = binder.Get<UISprite>("FireSprite");
    pauseButton = binder.Get<UIButton>("PauseButton");
    currencyButton = binder.Get<UIButton>("CurrencyButton");
}

void InGameUI_Main::Awake() {
    UIMaster::Awake();
    const TableManager* tables = TableManager::Instance();
    // These table values hold until SetUI finds the matching boost in use and replaces one with
    // its upgrade value.
    scoreAddPercent = tables->GetConstraint(TableConstants::trophy_percent);
    coinAddPercent = tables->GetConstraint(TableConstants::wallet_percent);
    SetCaption(feverLabel, "fever_0002");
    // Registered here too, so the resets are heard before the HUD has been shown for the first
    // time.
    RegisterHidden();
    for (UIProgressBar* bar : {feverBar, TimeUpBar}) {
        SetBar(bar, 0.0f);
        ShowBar(bar, false);
    }
    ShowObject(TimeLine, false);
    if (FeverPointAnim) FeverPointAnim->Play(kFeverIconIdle);
    OnClick(pauseButton, [this] { OnClickButton_Pause(); });
    OnClick(currencyButton, [this] { OnClickButton_Currency(); });
    // The bases must be taken before ApplyTextScale first runs; taken later, they would hold
    // enlarged values and the text would grow again with each showing.
    std::vector<UILabel*> labels;
    gameObject().GetComponentsInChildren<UILabel>(labels, true);
    for (UILabel* l : labels)
        labelBases_.push_back({l, l->fontSize, l->minFontSize, l->size, l->effectDistance, l->gameObject().localPosition});
}

// Every value is computed from the recorded base, never from the label's present state, so
// repeated calls do not add up and switching the option off restores the template exactly.
void InGameUI_Main::ApplyTextScale() {
    textScale_ = AccessibilityOptions::LargeHudText() ? AccessibilityOptions::kLargeHudTextScale : 1.0f;
    for (const LabelBase& b : labelBases_) {
        b.label->fontSize = static_cast<int>(std::lround(static_cast<float>(b.fontSize) * textScale_));
        b.label->minFontSize = static_cast<int>(std::lround(static_cast<float>(b.minFontSize) * textScale_));
        b.label->size = b.size * textScale_;
        b.label->effectDistance = b.effectDistance * textScale_;
        // A label aligned to one side grows away from that side, clear of the icon or button beside it.
        const float grown = (b.label->size.x - b.size.x) * 0.5f;
        // The box grows evenly to both sides of its position, so a shift by half the extra width
        // keeps the aligned edge in place. At a scale of 1.5, a left-aligned label 100 wide
        // becomes 150 wide and moves 25 to the right.
        const float shift = b.label->alignment == UILabel::Alignment::Left    ? grown
                            : b.label->alignment == UILabel::Alignment::Right ? -grown
                                                                              : 0.0f;
        b.label->gameObject().localPosition = b.position + Vec3{shift, 0.0f, 0.0f};
    }
}

void InGameUI_Main::OnEnable() {
    for (GameEventType t : {GameEventType::Update_InGame_Score, GameEventType::Update_Coin, GameEventType::ChangeState,
                            GameEventType::Update_InGame_FeverPoint_Add, GameEventType::Fever_Start,
                            GameEventType::Fever_End, GameEventType::Complete_Tutorial, GameEventType::Enable_JetPack,
                            GameEventType::Resurrection_Character})
        RegisterGameEvent(t);
    ApplyTextScale();
    SetUI();
}

void InGameUI_Main::OnDisable() {
    // This drops all registrations, including the two needed while hidden, so RegisterHidden has
    // to come after it.
    UnregisterGameEvent(nullptr);
    RegisterHidden();
}

void InGameUI_Main::RegisterHidden() {
    // A run start or a revive clears the small counter, also while the HUD is hidden; a pause or
    // the coin screen does not.
    RegisterGameEvent(GameEventType::ChangeState);
    RegisterGameEvent(GameEventType::Resurrection_Character);
}

void InGameUI_Main::ResetFeverCount() {
    feverCount = 0;
    SetCaption(feverLabel, "fever_0002");
}

void InGameUI_Main::SetUI() {
    const UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    // Hidden screens hear no state changes; the screen manager has kept the last one.
    isPlaying = UIController::currentState == GameState::InPlay_Idle ||
                UIController::currentState == GameState::InPlay_Jumping;
    SetScore(info.lastScore);
    SetCaption(comboLabel, "fever_0001");
    SetNumber(highScore, info.highScore);
    SetNumber(coinLabel, info.coin);
    // Both badges are put away first, since an earlier showing may have left one up; the code
    // below shows at most one again, as a run has a single boost index.
    ShowObject(enableScoreItem, false);
    ShowObject(enableCoinItem, false);
    ShowObject(comboEffect, false);
    RefreshFeverPoint();

    const TableManager* tables = TableManager::Instance();
    const int boost = info.usedBoostItemIndex;
    if (boost == static_cast<int>(BoostType::TROPHY)) {
        // The percentage depends on the level the player has reached for this item, so it is
        // looked up anew at each showing.
        scoreAddPercent = static_cast<float>(tables->GetItemUpgradeValue(boost, info.GetItemLevel(boost)));
        KpUtil::SetText(scoreItemLabel, FormatAddPercent(scoreAddPercent));
        ShowObject(enableScoreItem, true);
    } else if (boost == static_cast<int>(BoostType::WALLET)) {
        coinAddPercent = static_cast<float>(tables->GetItemUpgradeValue(boost, info.GetItemLevel(boost)));
        KpUtil::SetText(coinItemLabel, FormatAddPercent(coinAddPercent));
        ShowObject(enableCoinItem, true);
    }
}

// Both the saved score in SetUI and the score events pass through here, which keeps shownScore()
// equal to the number on the label.
void InGameUI_Main::SetScore(int score) {
    shownScore_ = score;
    SetNumber(scoreLabel, score);
}

void InGameUI_Main::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto s = ge.ReadClass<GameStateInfo>()) {
                isPlaying = s->currentState == GameState::InPlay_Idle || s->currentState == GameState::InPlay_Jumping;
                // Only Ready, the start of a run, clears the counter; other state changes just
                // update isPlaying.
                if (s->currentState == GameState::Ready) ResetFeverCount();
            }
            break;
        case GameEventType::Resurrection_Character: ResetFeverCount(); break;
        case GameEventType::Update_Coin: SetNumber(coinLabel, ge.ReadInt()); break;
        case GameEventType::Update_InGame_Score: {
            const int score = ge.ReadInt();
            SetScore(score);
            // The saved best is only read here, and the label follows the score once it catches
            // up: with a best of 500, a score of 480 leaves 500 standing and 510 shows 510.
            if (score >= DataManager::GetData().commonInfo.highScore) SetNumber(highScore, score);
            break;
        }
        case GameEventType::Update_InGame_FeverPoint_Add:
            // The count itself runs on past the gauge; only the text is capped, so a fifth point
            // still reads 3/3.
            ++feverCount;
            // The phase starts at "Fever_Coin_Count" points, often more than three: the gauge stays full.
            KpUtil::SetText(feverLabel, Culture::FormatNumber(int64_t{std::min(feverCount, kFeverGauge)}) + "/" +
                                            Culture::FormatNumber(int64_t{kFeverGauge}));
            break;
        case GameEventType::Fever_Start:
            ShowObject(comboEffect, true);
            // The upper bound is left out of the draw, so the caption is one of fever_0001 to
            // fever_0004.
            SetCaption(comboLabel, "fever_000" + std::to_string(Random::cosmetic().Range(1, 5)));
            PlaySound("BGM_2");
            // Only the number returns to 0. The label keeps its text until the next point writes
            // 1/3 or ResetFeverCount restores the caption.
            feverCount = 0;
            break;
        case GameEventType::Fever_End:
            ShowObject(comboEffect, false);
            // The held points are read 0.1 s after the event rather than inside it, so the result
            // does not depend on which receiver of Fever_End runs first.
            StartRoutine(RefreshFeverPointLater());
            KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("BGM_2"));
            PlaySound("BGM_1");
            feverCount = 0;
            break;
        default: break;  // Complete_Tutorial, Enable_JetPack: heard, nothing to show
    }
}

Routine InGameUI_Main::RefreshFeverPointLater() {
    co_await Seconds{0.1};
    RefreshFeverPoint();
}

void InGameUI_Main::Update() {
    const RunReadings& r = readings();
    if (r.timeUpActive()) {
        ShowBar(TimeUpBar, true);
        SetBar(TimeUpBar, r.timeUpBarValue());
        ShowObject(TimeLine, true);
    } else {
        ShowBar(TimeUpBar, false);
        ShowObject(TimeLine, false);
        KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("SFX_20"));  // the speed-up's ticking
    }
    // This has to follow the time-up block: both touch TimeLine, and when both phases run the
    // fever has the last word and hides it.
    if (r.feverActive()) {
        ShowBar(feverBar, true);
        SetBar(feverBar, r.feverBarValue());
        ShowObject(TimeLine, false);
    } else {
        ShowBar(feverBar, false);
    }
}

// Shows the points held by the fever readings against the table's Fever_Coin_Count. This is
// separate from feverCount, which only drives the small counter out of 3.
void InGameUI_Main::RefreshFeverPoint() {
    const int held = readings().feverPointsHeld();
    const int needed = TableManager::Instance()->GetConstraint(TableConstants::Fever_Coin_Count);
    KpUtil::SetText(feverCountLabel, Culture::FormatNumber(int64_t{held}) + "/" + Culture::FormatNumber(int64_t{needed}));
    // The sum gives FeverObj's place in the space around Anchor_TR, which is right as long as
    // FeverObj is its direct child and the anchor is neither scaled nor turned. Moving either
    // object in the template moves the target of the flying points at the next refresh.
    if (Anchor_TR && FeverObj) readings().setFeverUIPos(Anchor_TR->localPosition + FeverObj->localPosition);
    if (FeverPointAnim) FeverPointAnim->Play(held > 0 ? kFeverIconHit : kFeverIconIdle);
}

void InGameUI_Main::OnClickButton_Pause() {
    // The tutorial cannot be paused. The check sits here so that it also covers the pause sent
    // when the player leaves the app.
    if (DataManager::GetData().commonInfo.isTutorial) return;
    PlaySound("SFX_1");
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, true);
}

void InGameUI_Main::OnClickButton_Currency() {
    PlaySound("SFX_1");
    KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, true);
}

// Leaving the app in the middle of play acts like a press on the pause button, sound included.
// Nothing is sent outside play, with the HUD hidden or with pausesOnLeave off, and coming back
// does not resume the run.
void InGameUI_Main::OnApplicationPause(bool paused) {
    if (paused && pausesOnLeave && isPlaying && gameObject().activeInHierarchy()) OnClickButton_Pause();
}

// Losing the focus counts as a pause, hence the inverted flag; gaining it does nothing.
void InGameUI_Main::OnApplicationFocus(bool focused) { OnApplicationPause(!focused); }

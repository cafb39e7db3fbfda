/*
 * Shows the results of a run, and banks them on the first showing only. OnEnable calls SetUI,
 * which with `isFirstOpen` set applies boosts, unlocks, totals and achievements; later showings
 * just redraw the stored figures. GameOver_MainAnimation_Start asks the interstitial gate, and
 * EndViewAds starts MainAnimation, whose last steps clear `isFirstOpen` and allow leaving. Buttons
 * are held back by the static `isMainAnimationPlaying` and `isEnableClose`, and by `chestBusy`
 * from the chest press until ChestDone.
 */
#include "gameplay/UI_GameOver.h"

#include <cmath>

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "core/GameState.h"
#include "progress/CaptureScreenShotStatic.h"
#include "progress/DataManager.h"
#include "services/GameServiceManager.h"
#include "services/ADManager.h"
#include "services/AnalyticsManager.h"
#include "services/InterstitialGate.h"
#include "tables/TableManager.h"

namespace {
void Send(GameEventType type) { KpUtil::SendGameEvent(type, nullptr); }
void Stop(const char* id) { KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string(id)); }
std::string N0(int64_t v) { return Culture::FormatNumber(v); }

// The boost type of the boost item used in the run, if any.
std::optional<BoostType> UsedBoostType() {
    const int used = DataManager::GetData().commonInfo.usedBoostItemIndex;
    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (used <= 0 || !data) return std::nullopt;
    for (const Boost_Node& b : data->boost_list)
        if (b.idx == used) return b.boost_type;
    return std::nullopt;
}

// The upgrade value of a boost type at the player's level, as a share (20 → 0.2).
double UpgradeShare(BoostType type) {
    const int index = static_cast<int>(type);
    const int level = DataManager::GetData().commonInfo.GetItemLevel(index);
    return TableManager::Instance()->GetItemUpgradeValue(index, level) * 0.01;
}

// Accepts null, so a template object that wasn't bound is skipped.
void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void UI_GameOver::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    rHishScoreLabel = binder.Get<UILabel>("HighScoreTitle");
    rScoreLabel = binder.Get<UILabel>("ScoreLabel");
    rRewardLabel = binder.Get<UILabel>("RewardTitle");
    rCoinLabel = binder.Get<UILabel>("RewardCoinLabel");
    playAgainLabel = binder.Get<UILabel>("PlayLabel");
    getCoinLabel = binder.Get<UILabel>("ShareLabel");
    gachaPriceLabel = binder.Get<UILabel>("GachaPriceLabel");
    gachaAdsLabel = binder.Get<UILabel>("GachaAdsLabel");
    gachaButtonObj = binder.Object("GachaButton");
    gachaButton = binder.Get<UIButton>("GachaButton");
    gachaAnim = binder.Get<UIAnimation>("GachaButton");
    GachaAddItemSpr = binder.Get<UISprite>("GachaAddItem");
    CoinLabel = binder.Object("CoinMark");
    AdsLabel = binder.Object("AdsMark");
    mainAnim = binder.Get<UIAnimation>("Window");
    newHighScoreFXObj = binder.Object("NewBestRays");
    FlagAnim = binder.Object("NewBestFlag");
    closeButton = binder.Get<UIButton>("CloseButton");
    playButton = binder.Get<UIButton>("PlayButton");
    coinsButton = binder.Get<UIButton>("CoinBar");
    shareButton = binder.Get<UIButton>("ShareButton");
    rewardContentObject = binder.Object("RewardContent");
    rewardCloseButton = binder.Get<UIButton>("RewardContent/Dim");
    chest = GachaReward::BindDisplay(binder, "RewardContent");
}

void UI_GameOver::Awake() {
    UIMaster::Awake();
    // The table values replace the defaults in the header: the coin price of a chest, and how many
    // results lie between two ad chests.
    gachaPrice = TableManager::Instance()->GetConstraint(TableConstants::gacha_price);
    adviewValue = TableManager::Instance()->GetConstraint(TableConstants::gameover_ad_view);
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    // The end listener is looked up on the window animation's own object. It may be null, so each
    // use checks it.
    if (mainAnim) mainAnimEnd_ = mainAnim->gameObject().GetComponent<AnimationEnd>();
    OnClick(closeButton, [this] { OnClickButton_Close(); });
    OnClick(playButton, [this] { OnClickButton_Play(); });
    OnClick(coinsButton, [this] { OnClickButton_Shop(); });
    OnClick(shareButton, [this] { OnClickButton_Share(); });
    OnClick(gachaButton, [this] { OnClickButton_Gacha(); });
    OnClick(rewardCloseButton, [this] {
        // The reward has been seen; hiding it mid-opening would stop the animation that ends the chest.
        if (isRewardGacha && !chestBusy && isEnableClose) Show(rewardContentObject, false);
    });
}

void UI_GameOver::OnEnable() {
    for (GameEventType t : {GameEventType::ChangeState, GameEventType::Update_Coin,
                            GameEventType::GameOver_MainAnimation_Start, GameEventType::StartViewAds,
                            GameEventType::EndViewAds})
        RegisterGameEvent(t);
    SetUI();
    // Allows one chest per showing: RewardGacha clears this flag and switches the button's hit
    // volume off, and both are restored here.
    isRewardGacha2 = true;
    if (gachaButton) gachaButton->SetHitVolume(true);
    SetTouches(true);
}

void UI_GameOver::OnDisable() {
    GachaReward::Settle(chest);
    UnregisterGameEvent(nullptr);
    Send(GameEventType::Close_GameOverUI);
    countUpRunning = counting = false;
    if (ADManager::Exists()) ADManager::Instance()->CloseBanner();  // not during shutdown
    // RewardAdShowCount is not touched here: it counts rewarded ads (the analytics manager adds
    // one per ad), and a results screen closing is none.
}

// Covers only share and play. Close and the coin bar keep their hit volumes and rely on the
// `isEnableClose` check in their handlers.
void UI_GameOver::SetTouches(bool on) {
    if (shareButton) shareButton->SetHitVolume(on);
    if (playButton) playButton->SetHitVolume(on);
}

void UI_GameOver::SetUI() {
    UserData& user = DataManager::GetData();
    UserData::CommonInfo& info = user.commonInfo;
    if (GachaAddItemSpr) GachaAddItemSpr->gameObject().SetActive(false);
    // Leaving is locked first; the end of this method, MainAnimation or ChestDone unlocks it
    // again.
    isEnableClose = false;
    SetCaption(titleLabel, "lobby_0007");
    KpUtil::SetText(coinLabel, N0(info.coin));
    SetCaption(getCoinLabel, "btn_0022");
    PlaySound("BGM_3");

    std::string suffix;
    int bonusCoins = 0;
    if (const auto boost = UsedBoostType()) {
        // The bonus is cut to a whole number: an upgrade value of 20 on a score of 153 gives 30.6,
        // so 30 is added. Limited to the first showing, or each return to the screen would add it
        // again.
        if (*boost == BoostType::TROPHY && isFirstOpen)
            info.InGameResultAddScore(static_cast<int>(UpgradeShare(BoostType::TROPHY) * info.lastScore));
        if (*boost == BoostType::WALLET) {
            // Worked out on each showing because the label needs it, but paid only on the first.
            // With an upgrade value of 20 and 57 coins the bonus is 11, and the label reads "57 +
            // 11".
            bonusCoins = static_cast<int>(UpgradeShare(BoostType::WALLET) * info.lastCoin);
            if (isFirstOpen) info.UpdateCoin(bonusCoins);
            suffix = " + " + N0(bonusCoins);
        }
    }
    // Read after the trophy bonus has been handed over. The unlocks, the score milestone and the
    // count-up below all work from this value.
    rewardScoreValue = info.lastScore;

    // Everything in this block changes stored progress, so it must run once per run; `isFirstOpen`
    // stays set until the count-up has finished.
    if (isFirstOpen) {
        UnlockScoreCharacters();
        info.InGameCountReturn();
        ScoreEventLogCheck(static_cast<float>(rewardScoreValue));
        info.totalScore += info.lastScore;
        lastResult = {info.lastScore, info.lastCoin, bonusCoins, info.isNewHighScore, true};
    }
    // Kept aside while the coin label is blank; the label gets it when the count-up ends, or
    // further down if the run was already banked.
    coinText = N0(info.lastCoin) + suffix;
    KpUtil::SetText(rCoinLabel, "");
    SetCaption(rRewardLabel, "lobby_0009");

    if (info.isNewHighScore) {
        SetCaption(rHishScoreLabel, "lobby_0018");
        Show(newHighScoreFXObj, true);
        Show(FlagAnim, true);
        PlaySound("SFX_11");
    } else {
        SetCaption(rHishScoreLabel, "lobby_0008");
        Show(newHighScoreFXObj, false);
        Show(FlagAnim, false);
        PlaySound("SFX_18");
    }
    SetCaption(playAgainLabel, "btn_0015");
    KpUtil::SetText(gachaPriceLabel, std::to_string(gachaPrice));
    SetCaption(gachaAdsLabel, "btn_0004");

    if (isFirstOpen) {
        KpUtil::SetText(rScoreLabel, "0");
        // Locks the buttons from the first frame, before the appear animation has even been
        // started; MainAnimation clears it.
        isMainAnimationPlaying = true;
        isRewardGacha = false;
        chestBusy = false;
        // Raised before the division test, so with a value of 4 the ad chest comes on the 4th, 8th
        // and 12th banked results since the program started.
        ++viewCount;
        Show(gachaButtonObj, true);
        Show(rewardContentObject, false);
        // Below 1 the ad chest never comes: every chest costs coins.
        isAdView = adviewValue >= 1 && viewCount % adviewValue == 0;
        Show(CoinLabel, !isAdView);
        if (gachaPriceLabel) gachaPriceLabel->gameObject().SetActive(!isAdView);
        Show(AdsLabel, isAdView);
        if (gachaAdsLabel) gachaAdsLabel->gameObject().SetActive(isAdView);
        if (gachaAnim) gachaAnim->Play("gacha_idle");
        // Only the appear animation's end opens the buttons, not the end of this pose.
        if (mainAnimEnd_) mainAnimEnd_->OnCompleteAnimation = nullptr;
        if (mainAnim) mainAnim->Play("resurlt_ui_default");
        if (const TableContext_Data* data = TableManager::Instance()->GetData()) {
            // Runs after the boost bonus was applied, and only on the first showing, so a return
            // to the screen doesn't report the same run twice.
            auto& ach = user.achievementInfo;
            const auto& rows = data->achievement_list;
            ach.UpdateData(rows, UserActionType::GSCORE, info.lastScore);
            ach.UpdateData(rows, UserActionType::ASCORE, info.lastScore);
            ach.UpdateData(rows, UserActionType::GCOIN, info.lastCoin);
            ach.UpdateData(rows, UserActionType::ACOIN, info.lastCoin);
            ach.UpdateData(rows, UserActionType::CHAR, user.characterInfo.currentCharacter);
            ach.UpdateData(rows, UserActionType::PLAY, 1);
        }
        GameServiceManager::Instance()->UpdateLeaderBoardScore(info.lastScore);
    } else {
        // A return to results already banked: no count-up follows, so the final figures are
        // written at once and leaving is allowed unless a chest is still opening. The chest button
        // stays hidden if this run's chest has been used.
        isEnableClose = !chestBusy;
        KpUtil::SetText(rScoreLabel, N0(rewardScoreValue));
        KpUtil::SetText(rCoinLabel, coinText);
        Show(gachaButtonObj, !isRewardGacha);
    }
}

void UI_GameOver::UnlockScoreCharacters() {
    UserData::CharacterInfo& chars = DataManager::GetData().characterInfo;
    bool unlocked = false;
    for (const auto& [idx, threshold] : chars.ScoreAddCharacterList) {
        // The threshold itself is enough: with 500, a score of 500 unlocks and 499 doesn't. Owned
        // characters are skipped, so the list gets no duplicates from here.
        if (rewardScoreValue < threshold || chars.HasCharacter(idx)) continue;
        chars.ownedCharacterList.push_back(idx);
        unlocked = true;
        // A character with no entry in the type list still becomes owned, but is neither put among
        // the new ones nor announced.
        if (auto type = chars.ScoreAddCharacterTypeList.find(idx); type != chars.ScoreAddCharacterTypeList.end()) {
            chars.newAddCharacter.emplace(idx, type->second);
            Send(GameEventType::Score_Character);
        }
    }
    // One save after the loop covers all the characters added.
    if (unlocked) DataManager::SetUserData();
}

void UI_GameOver::ScoreEventLogCheck(float score) {
    // One score and one play-count milestone at most per results screen; each is sent once ever.
    UserData::CommonInfo& info = DataManager::GetData().commonInfo;
    AnalyticsManager* analytics = AnalyticsManager::Instance();
    // The flags are passed by address so that the milestone found can be marked in the user data
    // itself; the save then comes before the event is sent.
    if (auto e = AnalyticsManager::ScoreEvent(score, {&info.eventLogScoreCheck200, &info.eventLogScoreCheck400,
                                                      &info.eventLogScoreCheck600, &info.eventLogScoreCheck800,
                                                      &info.eventLogScoreCheck1000})) {
        DataManager::SetUserData();
        analytics->SendEventLog(*e);
    }
    if (auto e = AnalyticsManager::PlayEvent(info.InGamePlayCount,
                                             {&info.InGamePlayeventLogCheck20, &info.InGamePlayeventLogCheck40,
                                              &info.InGamePlayeventLogCheck60}))
        analytics->SendEventLog(*e);
}

void UI_GameOver::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            // This is how the screen goes away after Play: the new run reaches Ready, and hiding
            // the object runs OnDisable.
            if (auto s = ge.ReadClass<GameStateInfo>(); s && s->currentState == GameState::Ready)
                gameObject().SetActive(false);
            break;
        case GameEventType::Update_Coin: KpUtil::SetText(coinLabel, N0(ge.ReadInt())); break;
        case GameEventType::GameOver_MainAnimation_Start:
            InterstitialGate::ViewInterstitail(DataManager::GetData().commonInfo.UserDieCount);
            break;
        // An ad that starts during the count-up stops it; the EndViewAds that follows begins it
        // again from the start.
        case GameEventType::StartViewAds:
            if (countUp_ != kInvalidRoutine) StopRoutine(countUp_);
            countUp_ = kInvalidRoutine;
            countUpRunning = counting = false;
            break;
        case GameEventType::EndViewAds:
            // Any count-up still running is stopped first, so two routines never write the score
            // label at the same time.
            if (countUp_ != kInvalidRoutine) StopRoutine(countUp_);
            countUp_ = StartRoutine(MainAnimation());
            break;
        default: break;
    }
}

Routine UI_GameOver::MainAnimation() {
    countUpRunning = true;
    ADManager::Instance()->ViewBanner();
    // The callback captures nothing because the flag it clears is static. It is set before Play,
    // so the end of the animation can't be missed.
    if (mainAnimEnd_) mainAnimEnd_->OnCompleteAnimation = [] { isMainAnimationPlaying = false; };
    // With no window animation, or one that can't play, nothing would report an end, so the flag
    // is cleared here.
    if (!mainAnim || !mainAnim->Play("resurlt_ui_appear")) isMainAnimationPlaying = false;
    PlaySound("SFX_12");
    const double began = Time::unscaledTime();
    // The time limit keeps the count-up from waiting forever if the animation's end is never
    // reported.
    co_await Until{[began] { return !isMainAnimationPlaying || Time::unscaledTime() - began >= kAppearTimeout; }};
    co_await TickSeconds{kBeforeCountUp};

    double stackValue = 0.0;
    int lastSfxTime = -1;
    counting = true;
    int64_t lastWhole = 0;  // the label starts at 0: no tick for it
    for (;;) {
        // Any press, or a pointer position being reported, jumps straight to the final score.
        if (!Input::Presses().empty() || Input::PointerPosition()) stackValue = kCountUpSeconds;
        const double t = std::min(1.0, stackValue / kCountUpSeconds);
        const int64_t whole = static_cast<int64_t>(t * rewardScoreValue);
        const int twentieth = static_cast<int>(std::ceil(kCountUpTicks * t));
        // A tick needs both a new whole number and a new twentieth of the time. A score of 3 ticks
        // three times; a score of 500 ticks at most 20 times, however many frames are drawn.
        if (whole != lastWhole && twentieth != lastSfxTime) {
            PlaySound("SFX_23");
            lastSfxTime = twentieth;
        }
        lastWhole = whole;
        KpUtil::SetText(rScoreLabel, N0(whole));
        if (stackValue >= kCountUpSeconds) {
            KpUtil::SetText(rScoreLabel, N0(rewardScoreValue));
            counting = false;
            co_await TickSeconds{kAfterCountUp};
            break;
        }
        co_await NextFrame{};
        // Capped at the full duration, so the last pass shows exactly the final score and leaves
        // the loop.
        stackValue = std::min(kCountUpSeconds, stackValue + Time::deltaTime());
    }
    KpUtil::SetText(rCoinLabel, coinText);
    Stop("SFX_23");
    PlaySound("SFX_24");
    isEnableClose = !chestBusy;  // a chest opened during the count-up gives closing back when it has opened
    // The run now counts as banked: from here SetUI only redraws it.
    isFirstOpen = false;
    countUpRunning = false;
    // The routine is about to end, so its handle is dropped and a later ad event won't try to stop
    // it.
    countUp_ = kInvalidRoutine;
}

void UI_GameOver::OnClickButton_Close() {
    if (!isEnableClose || isMainAnimationPlaying) return;
    Stop("SFX_23");
    PlaySound("SFX_2");
    Stop("BGM_3");
    Send(GameEventType::DeathScene_End);
    // Close has to ask for the screen to be closed; Play doesn't, since the change to Ready hides
    // it.
    KpUtil::SendGameEvent_NEW(GameEventType::Close_UI, PrefabName::UI_GameOver);
}

void UI_GameOver::OnClickButton_Play() {
    PlaySound("SFX_1");
    Stop("BGM_3");
    PlaySound("BGM_1");
    if (isMainAnimationPlaying || !isEnableClose) return;
    Send(GameEventType::DeathScene_End);
    // Done before the start request, so the new run begins with the stage info already
    // initialised.
    DataManager::GetData().commonInfo.InitStageInfo();
    Send(GameEventType::OnClickButton_GameStart);
}

void UI_GameOver::OnClickButton_Shop() {
    PlaySound("SFX_1");
    // Hidden before the count-up has ended, the results would bank the run again when shown after.
    if (isMainAnimationPlaying || !isEnableClose) return;
    KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Currency);
}

void UI_GameOver::OnClickButton_Share() {
    PlaySound("SFX_1");
    if (isMainAnimationPlaying || !isEnableClose) return;
    CaptureScreenShotStatic::Capture(&CaptureScreenShotStatic::SendScrenShot);
}

void UI_GameOver::OnClickButton_Gacha() {
    PlaySound("SFX_1");
    // `isEnableClose` isn't tested here, so the chest can be pressed while the score is still
    // counting up; ChestDone takes that case into account.
    if (isMainAnimationPlaying || chestBusy) return;
    SetTouches(false);
    if (isAdView) {
        // Until the ad answers the results stay: leaving now would open the chest on a hidden screen.
        chestBusy = true;
        isEnableClose = false;
        // The ad may answer after this screen has been destroyed; the expired token then stops the
        // callback before it touches any member.
        std::weak_ptr<const bool> alive = AliveToken();
        ADManager::Instance()->ViewVideo(ADType::GameOver, [this, alive](bool ok) {
            if (alive.expired()) return;
            if (ok) {
                DataManager::GetData().commonInfo.UpdateViewReward(1);
                Send(GameEventType::ViewAD_Result);
                // The ad has been watched, so the chest opens without a coin price. If this
                // showing's chest is already used, only the buttons are given back.
                if (isRewardGacha2) RewardGacha(false);
                else ChestDone();
            } else {
                // A failed ad doesn't use up the chest: `isRewardGacha2` is still set, so the
                // button can be pressed again.
                Toast("warning_0007");
                ChestDone();
            }
            PlaySound("BGM_3");
        });
        return;
    }
    // Having exactly the price is enough. On refusal the share and play buttons, switched off
    // above, must be switched on again.
    if (DataManager::GetData().commonInfo.coin < gachaPrice) {
        Toast("warning_0005");
        SetTouches(true);
        return;
    }
    if (isRewardGacha2) RewardGacha(true);
}

void UI_GameOver::RewardGacha(bool isCoinPrice) {
    isRewardGacha2 = false;
    isRewardGacha = true;
    isEnableClose = false;
    chestBusy = true;
    if (gachaButton) gachaButton->SetHitVolume(false);
    // The price is taken before the draw and returned below if nothing was drawn: with a price of
    // 100, 250 coins become 150, then 250 again.
    if (isCoinPrice) DataManager::GetData().commonInfo.UpdateCoin(-gachaPrice);
    Show(rewardContentObject, true);
    // The callback runs when the chest has given its result: it swaps the chest button for the
    // small reward picture and ends the busy state. Its parameter `drawn` hides the outer bool of
    // the same name.
    const bool drawn = GachaReward::Open(chest, [this](const GachaReward::Drawn& drawn) {
        Show(gachaButtonObj, false);
        if (GachaAddItemSpr) {
            // A small copy of the reward stays on the results.
            if (drawn.type == Gacha_Node::RewardType::CHAR && !chest.characterSprites.empty() && chest.characterSprites[0]) {
                GachaAddItemSpr->atlasName = chest.characterSprites[0]->atlasName;
                GachaAddItemSpr->spriteName = chest.characterSprites[0]->spriteName;
            } else if (drawn.type == Gacha_Node::RewardType::BOOST && chest.itemSprite) {
                GachaAddItemSpr->atlasName = chest.itemSprite->atlasName;
                GachaAddItemSpr->spriteName = chest.itemSprite->spriteName;
            } else {
                // Also used for a character or boost whose sprite isn't bound, so the copy never
                // keeps a picture from an earlier chest.
                GachaAddItemSpr->atlasName = "Common";
                GachaAddItemSpr->spriteName = "Icon_Coin";
            }
            // With neither a table row nor a count there is no reward to show, and the picture
            // stays hidden.
            GachaAddItemSpr->gameObject().SetActive(drawn.row != nullptr || drawn.count > 0);
        }
        ChestDone();
    }).has_value();
    if (drawn) ++chestsOpened;
    else if (isCoinPrice) DataManager::GetData().commonInfo.UpdateCoin(gachaPrice);  // nothing to give
}

// The shared way out of a chest, reached after an opening, a failed ad, or an ad watched when the
// chest was already used.
void UI_GameOver::ChestDone() {
    chestBusy = false;
    isEnableClose = !isFirstOpen;  // a count-up still running gives closing when it ends
    SetTouches(true);
}

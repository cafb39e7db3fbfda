#include "app/LoopBot.h"

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/platform/AdNetwork.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIWidget.h"
#include "gameplay/InGameUI_ViewAds.h"
#include "gameplay/UI_GameOver.h"
#include "progress/UI_ADWarning.h"
#include "progress/UI_RateAPP.h"

namespace {
constexpr int kThinkFrames = 20;  // frames between two actions, as a hand would take

// The press travels through canvas coordinates instead of calling the button, so the button has to
// be able to receive it.
bool Usable(const UIButton* b) {
    return b && b->gameObject().activeInHierarchy() && b->isEnabled() && b->hitVolume();
}
}  // namespace

// An unknown name falls back to Ad, which is also the option's default.
LoopBot::Revive LoopBot::ReviveFrom(const std::string& name) {
    if (name == "coin") return Revive::Coin;
    if (name == "no") return Revive::No;
    return Revive::Ad;
}

bool LoopBot::Press(UIButton* button) { return button && Tap(*button); }

bool LoopBot::Tap(const Component& on) {
    auto* w = on.gameObject().GetComponent<UIWidget>();
    if (!w) return false;
    const Rect r = w->CanvasRect();
    releaseX_ = r.x + r.w * 0.5f;
    releaseY_ = r.y + r.h * 0.5f;
    Input::PushPress({releaseX_, releaseY_});
    releasePending_ = true;
    cooldown_ = kThinkFrames;
    return true;
}

bool LoopBot::Tick() {
    if (releasePending_) {
        Input::PushRelease({releaseX_, releaseY_});
        releasePending_ = false;
        return true;
    }
    IAdNetwork& ads = AdNetwork::Get();
    if (ads.FullScreenAdShown()) {
        if (ads.CanCloseFullScreenAd() && cooldown_-- <= 0) {
            ads.CloseFullScreenAd();
            cooldown_ = kThinkFrames;
        }
        return true;  // nothing else can be pressed under a full-screen ad
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return true;
    }
    if (auto* notice = notice_.Shown()) return Press(notice->viewButton);
    // The one-time rate prompt stands in front of the death scene; a hand answers "later".
    if (auto* rate = rate_.Shown(); rate && !rate->isClose) return Press(rate->backButton);
    if (TickOffer()) return true;
    return TickResults();
}

bool LoopBot::TickOffer() {
    auto* offer = offer_.Shown();
    if (!offer) return false;
    if (offer->ViewVideoStart) return true;  // the ad is on its way
    switch (revive_) {
        case Revive::Ad: return Press(offer->AdsButton);
        case Revive::Coin:
            if (Usable(offer->CoinButton)) return Press(offer->CoinButton);
            [[fallthrough]];  // cannot pay: give up once the button is there
        case Revive::No:
            if (Usable(offer->EndButton)) return Press(offer->EndButton);
            return true;
    }
    return true;
}

bool LoopBot::TickResults() {
    auto* results = results_.Shown();
    if (!results) return false;
    if (UI_GameOver::viewCount != countedView_) {
        countedView_ = UI_GameOver::viewCount;
        ++resultsSeen_;
        skipThisCountUp_ = std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
        // An ad chest costs nothing but a minute: always taken; a coin chest every other time.
        wantChest_ = results->isAdView || std::uniform_int_distribution<int>(0, 1)(rng_) == 1;
    }
    if (results->countUpRunning) {
        // A player skips by tapping the counting score, not a button beside it.
        if (skipThisCountUp_ && results->counting && results->rScoreLabel) {
            Tap(*results->rScoreLabel);
            skipThisCountUp_ = false;
        }
        return true;
    }
    if (!UI_GameOver::isEnableClose || UI_GameOver::isMainAnimationPlaying || results->chestBusy) return true;
    // The reward of an opened chest is on top: a tap puts it away.
    if (results->rewardContentObject && results->rewardContentObject->activeInHierarchy())
        return Press(results->rewardCloseButton);
    if (wantChest_) {
        wantChest_ = false;  // one try: a coin chest the bot cannot pay only shows a toast
        if (results->gachaButtonObj && results->gachaButtonObj->activeInHierarchy() && Usable(results->gachaButton)) {
            LOG_INFO("bot: opens the results chest ({})", results->isAdView ? "ad" : "coins");
            return Press(results->gachaButton);
        }
    }
    if (runs_ > 0 && resultsSeen_ >= runs_) {
        LOG_INFO("bot: {} results screens seen; ending", resultsSeen_);
        Engine::Get().RequestQuit();
        return true;
    }
    return Press(results->playButton);
}

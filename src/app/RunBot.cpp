#include "app/RunBot.h"

#include <algorithm>
#include <cmath>
#include <tuple>
#include <vector>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UIScreen.h"
#include "engine/ui/UIWidget.h"
#include "gameplay/CommonInfo.h"
#include "gameplay/FootholdController.h"
#include "gameplay/FootholdSpecialTrigger.h"
#include "gameplay/Item_Character.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/PlayerController.h"
#include "gameplay/StateManager.h"
#include "gameplay/TouchController.h"
#include "progress/UI_Main.h"

namespace {
constexpr float kLeaveMargin = 0.15f;  // seconds the bot wants on a timed plate after landing

// Seconds of an ordinary flight from the character to a foothold (the later root of the arc).
float FlightSeconds(const Item_Character& c, const Item_Foothold& f) {
    const float h = static_cast<float>(c.characterMaxDistance);
    const float T = c.jumpSpeed;
    const float g = 2.0f * h / (T * T);
    const float V = std::sqrt(2.0f * g * h);
    const float d = f.GetLandingPosition().y - CommonInfo::CHARACTER_PIVOT_DROP - c.gameObject().localPosition.y;
    const float disc = std::max(0.0f, 4.0f * V * V - 8.0f * g * d);
    return (2.0f * V + std::sqrt(disc)) / (2.0f * g);
}

FootholdSpecialTrigger* ShownTrigger(const Item_Foothold& f) {
    for (FootholdSpecialTrigger* t : f.Triggers())
        if (t->gameObject().activeInHierarchy()) return t;
    return nullptr;
}

// Whether landing on `f` now would be survivable, waiting on timers where that helps.
enum class Verdict { Go, Wait, Never };
Verdict Judge(const Item_Character& c, const Item_Foothold& f) {
    const float flight = FlightSeconds(c, f);
    switch (f.GetFootholdProperty()) {
        case Property::plate_thorn: return Verdict::Never;
        case Property::plate_fire: {
            const FootholdSpecialTrigger* t = ShownTrigger(f);
            if (!t) return Verdict::Go;
            // Land just after the flame goes out, with time to leave before it lights.
            const float left = t->SecondsToPhaseChange();
            if (t->isFireOn) return left <= flight && flight < left + t->reverseTime - kLeaveMargin ? Verdict::Go : Verdict::Wait;
            return left > flight + kLeaveMargin ? Verdict::Go : Verdict::Wait;
        }
        case Property::plate_sign: {
            const FootholdSpecialTrigger* t = ShownTrigger(f);
            if (!t) return Verdict::Go;
            const float left = t->SecondsToPhaseChange();
            if (t->SignDangerous()) return left < flight ? Verdict::Go : Verdict::Wait;
            return left > flight + kLeaveMargin ? Verdict::Go : Verdict::Wait;
        }
        default: return Verdict::Go;
    }
}

// A foothold with no timer or catch: it can be stood on for as long as the camera allows.
bool Plain(Property p) {
    switch (p) {
        case Property::plate_brokenwood:
        case Property::plate_fire:
        case Property::plate_sign:
        case Property::plate_sticky:
        case Property::plate_timeup:
        case Property::plate_thorn: return false;
        default: return true;
    }
}

Vec2 SideCanvasPoint(SpawnPosition side) {
    const Vec2 canvas = UIScreen::CanvasSize();
    const float third = canvas.x / 3.0f;
    const int column = side == SpawnPosition::LEFT ? 0 : side == SpawnPosition::CENTER ? 1 : 2;
    return {third * (static_cast<float>(column) + 0.5f), canvas.y * 0.8f};
}
// The side whose lowest foothold in reach to jump to, if any is safe (any at all when careless;
// `firstSide` rotates where a careless look starts).
std::optional<SpawnPosition> ChooseSide(const Item_Character& c, bool careless, int firstSide) {
    // The lowest in-reach foothold of each side decides what a press there does.
    struct Side {
        SpawnPosition pos;
        Item_Foothold* lowest = nullptr;
    };
    std::vector<Side> sides{{SpawnPosition::LEFT}, {SpawnPosition::CENTER}, {SpawnPosition::RIGHT}};
    for (Item_Foothold* f : FootholdController::InRangedItem) {
        if (!f || f->mStateInfo.isGroundedCharacter) continue;
        for (Side& s : sides)
            if (s.pos == f->GetSpawnPosition() &&
                (!s.lowest || f->GetLandingPosition().y < s.lowest->GetLandingPosition().y))
                s.lowest = f;
    }
    std::rotate(sides.begin(), sides.begin() + firstSide, sides.end());
    // Like a player, the bot goes for a jetpack in reach; otherwise for the lowest plate and, of
    // plates side by side, for one that asks nothing of it (not for the first one from the left,
    // which would put it on a timed plate beside a plain one a third of the time).
    const auto rank = [&](const Item_Foothold& f) {
        const bool jet = f.ShownItem() == RespawnItemType::JETPACK;
        const bool timed = !careless && !Plain(f.GetFootholdProperty());
        return std::tuple{!jet, f.GetLandingPosition().y, timed};
    };
    Side* best = nullptr;
    for (Side& s : sides) {
        if (!s.lowest || (!careless && Judge(c, *s.lowest) != Verdict::Go)) continue;
        if (!best || rank(*s.lowest) < rank(*best->lowest)) best = &s;
    }
    if (!best) return std::nullopt;
    return best->pos;
}
}  // namespace

std::optional<Vec2> RunBot::StartPoint() { return StartPointOf(World::Get().FindObjectOfType<UI_Main>()); }

std::optional<Vec2> RunBot::StartPointOf(const UI_Main* lobby) {
    if (!lobby || !lobby->startButton || !lobby->startButton->gameObject().activeInHierarchy()) return std::nullopt;
    auto* widget = lobby->startButton->gameObject().GetComponent<UIWidget>();
    if (!widget) return std::nullopt;
    const Rect r = widget->CanvasRect();
    return Vec2{r.x + r.w * 0.5f, r.y + r.h * 0.5f};
}

std::optional<Vec2> RunBot::CarefulPress() {
    if (!StateManager::Exists() || StateManager::Instance()->currentState() != GameState::InPlay_Idle) return std::nullopt;
    auto* touch = World::Get().FindObjectOfType<TouchController>();
    Item_Character* c = PlayerController::Character();
    if (!touch || !c || !touch->isEnableTouch() || touch->disableForJet || c->IsMoving()) return std::nullopt;
    if (const Item_Foothold* on = Item_Character::currentGroundedItem; on && on->ShownItem() == RespawnItemType::JETPACK)
        return std::nullopt;
    const auto side = ChooseSide(*c, false, 0);
    if (!side) return std::nullopt;
    return SideCanvasPoint(*side);
}

void RunBot::Press(float x, float y) {
    Input::PushPress({x, y});
    releasePending_ = true;
    releaseX_ = x;
    releaseY_ = y;
}

void RunBot::Tick() {
    if (releasePending_) {
        Input::PushRelease({releaseX_, releaseY_});
        releasePending_ = false;
        return;  // one gesture at a time
    }
    if (cooldown_ > 0) {
        --cooldown_;
        return;
    }
    if (!StateManager::Exists()) return;
    const GameState state = StateManager::Instance()->currentState();
    if (state == GameState::Init) TickLobby();
    else if (state == GameState::InPlay_Idle) TickRun();
}

void RunBot::TickLobby() {
    const auto start = StartPointOf(lobby_.Shown());
    if (!start) return;
    Press(start->x, start->y);
    cooldown_ = 30;
}

void RunBot::TickRun() {
    auto* touch = touch_.Shown();
    Item_Character* c = PlayerController::Character();
    if (!touch || !c || !touch->isEnableTouch() || touch->disableForJet || c->IsMoving()) {
        lateFrames_ = -1;
        looked_ = false;
        return;
    }
    // A jetpack on the plate is handed out after a short touch; a player waits for it.
    if (const Item_Foothold* on = Item_Character::currentGroundedItem; on && on->ShownItem() == RespawnItemType::JETPACK) {
        return;
    }
    // Now and then a careless player jumps at any foothold in reach, hazard or not. That is
    // decided once per standing: drawn every frame, a wait for a flame to go out would almost
    // surely end in a careless jump, and a decision dropped while the press waits would never
    // be careless at all.
    if (!looked_) {
        looked_ = true;
        careless_ = skill_ < 1.0f && rng_.value() < (1.0f - skill_) * 0.3f;
        anySide_ = rng_.Range(0, 3);
    }
    const std::optional<SpawnPosition> best = ChooseSide(*c, careless_, careless_ ? anySide_ : 0);
    if (!best) return;  // nothing safe yet: a timer will open one, or the camera ends the run
    if (skill_ < 1.0f) {
        if (lateFrames_ < 0) lateFrames_ = static_cast<int>(rng_.value() * (1.0f - skill_) * 90.0f);
        if (lateFrames_-- > 0) return;
    }
    SpawnPosition side = *best;
    if (skill_ < 1.0f && rng_.value() < (1.0f - skill_) * 0.25f)
        side = static_cast<SpawnPosition>(rng_.Range(0, 3));
    const Vec2 p = SideCanvasPoint(side);
    Press(p.x, p.y);
    lateFrames_ = -1;
}

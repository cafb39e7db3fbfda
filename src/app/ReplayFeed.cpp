/*
 * Replays a recorded run by applying its decisions at the tick and pass they were made in. After
 * StartAtNextTick sets the origin, the caller runs Deliver at each pass of a frame; it walks the
 * event list with next_ and hands each due event to Apply, which calls the game's own handlers.
 * LobbyReady and ApplyProfile serve the setup before that.
 */
#include "app/ReplayFeed.h"

#include <algorithm>

#include "core/GameState.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/ui/UIButton.h"
#include "gameplay/InGameUI_Tutorial.h"
#include "gameplay/StateManager.h"
#include "gameplay/TouchController.h"
#include "progress/DataManager.h"
#include "progress/UIController.h"
#include "progress/UI_Main.h"

namespace {
// Ranks the passes in the order they run within a tick, so Deliver can compare them; an unknown
// letter ranks last.
int PassOrder(char pass) {
    switch (pass) {
        case 's':
            return 0;
        case 'u':
            return 1;
        case 'r':
            return 2;
        default:
            return 3;  // late update and end of frame
    }
}
}  // namespace

void ReplayFeed::StartAtNextTick() {
    // The coming frame becomes tick 0. Until it arrives, Deliver computes tick -1 and leaves
    // events from tick 0 on waiting.
    base_ = Time::frameCount() + 1;
}

void ReplayFeed::Deliver(char pass) {
    if (base_ < 0) return;
    const int64_t tick = Time::frameCount() - base_;
    while (next_ < replay_.events.size()) {
        const RunReplay::Event& e = replay_.events[next_];
        // An event of tick 12, pass 'r' is held at tick 12 by 's' and 'u' (2 > 0, 2 > 1) and
        // applied by 'r'. One whose tick has gone by is applied at the next call, whatever its
        // pass. The first event not yet due holds back those behind it, so the list must be sorted
        // by tick, then pass.
        if (e.tick > tick || (e.tick == tick && PassOrder(e.pass) > PassOrder(pass))) break;
        // Moved on before Apply, so a Deliver reached from inside a handler could not apply the
        // same event twice.
        ++next_;
        Apply(e);
    }
}

void ReplayFeed::Apply(const RunReplay::Event& e) {
    World& world = World::Get();
    // When the object a decision needs is not in the world, the decision is dropped, not retried;
    // the run then drifts from the recording.
    switch (e.kind) {
        case RunReplay::Kind::Start:
            if (auto* lobby = world.FindObjectOfType<UI_Main>(); lobby && lobby->startButton)
                lobby->startButton->Click();
            break;
        case RunReplay::Kind::Press:
            if (auto* touch = world.FindObjectOfType<TouchController>()) {
                if (e.value == static_cast<int>(TouchPosition::Left))
                    touch->Touch_Left();
                else if (e.value == static_cast<int>(TouchPosition::Center))
                    touch->Touch_Center();
                else
                    touch->Touch_Right();
            }
            break;
        case RunReplay::Kind::Tutorial:
            if (auto* guide = world.FindObjectOfType<InGameUI_Tutorial>()) {
                if (e.value == 1)
                    guide->OnClick_Center();
                else
                    guide->OnClick_Right();
            }
            break;
        case RunReplay::Kind::Revive:
            KpUtil::SendGameEvent_NEW(GameEventType::Choose_Revive, e.value == 1);
            break;
        case RunReplay::Kind::Pause:
            KpUtil::SendGameEvent_NEW(GameEventType::InGame_Pause, e.value == 1);
            break;
        case RunReplay::Kind::Currency:
            KpUtil::SendGameEvent_NEW(GameEventType::InGame_Currency, e.value == 1);
            break;
    }
}

bool ReplayFeed::LobbyReady() {
    const UI_Main* lobby = World::Get().FindObjectOfType<UI_Main>();
    const StateManager* state = World::Get().FindObjectOfType<StateManager>();
    // Init is required as well as a visible button, so Start is not replayed into a run already
    // under way.
    return lobby && lobby->startButton && lobby->gameObject().activeInHierarchy() && state &&
           state->currentState() == GameState::Init;
}

void ReplayFeed::ApplyProfile(const RunReplay::Profile& p) {
    UserData& d = DataManager::GetData();
    d.commonInfo.isTutorial = p.tutorial;
    d.commonInfo.isViewIntro = true;
    // Set whatever the profile says, as the replay carries no value for it.
    d.commonInfo.boostItemLevels.clear();
    // Cleared first, so levels the profile does not list cannot linger and change the run.
    for (const auto& [type, level] : p.levels) d.commonInfo.boostItemLevels[type] = level;
    d.commonInfo.boostItems.clear();
    d.commonInfo.enableBoostItemIndex = 0;
    // 0 means no boost. Otherwise exactly one is stocked and selected, whatever the record held
    // before.
    if (p.boost > 0) {
        d.commonInfo.boostItems[p.boost] = 1;
        d.commonInfo.enableBoostItemIndex = p.boost;
    }
    d.characterInfo.currentCharacter = p.character;
    // The chosen character must also be owned; the search avoids a second entry.
    if (std::find(d.characterInfo.ownedCharacterList.begin(), d.characterInfo.ownedCharacterList.end(),
                  p.character) == d.characterInfo.ownedCharacterList.end())
        d.characterInfo.ownedCharacterList.push_back(p.character);
    if (auto* screens = World::Get().FindObjectOfType<UIController>(true))
        screens->ReviveCnt = p.freeRevivesUsed;
}

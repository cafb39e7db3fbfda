/*
 * Turns named events from animation clips into PlaySound game events by comparing the event's
 * function name with each known cue; a name that matches none of them is ignored.
 */
#include "gameplay/DeathSceneSoundEvent.h"

#include <string>

#include "core/KpUtil.h"

namespace {
void Play(const char* id) { KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string(id)); }
}  // namespace

void DeathSceneSoundEvent::CrusherSound() { Play("SFX_8"); }
void DeathSceneSoundEvent::FurnaceSound() { Play("SFX_9"); }
void DeathSceneSoundEvent::CookSound() { Play("SFX_10"); }

void DeathSceneSoundEvent::OnAnimationEvent(const AnimationEvent& event) {
    if (event.function == "CrusherSound") CrusherSound();
    else if (event.function == "FurnaceSound") FurnaceSound();
    else if (event.function == "CookSound") CookSound();
    else if (event.function == "AlienSound") AlienSound();
}

/*
 * Forwards contact with a dead-zone volume as the configured event, ignoring other tags.
 */
#include "gameplay/StageBannerTrigger.h"

#include "core/KpUtil.h"
#include "engine/TriggerVolume.h"

void StageBannerTrigger::OnTriggerEnter(TriggerVolume& other) {
    if (KpUtil::CompareTag(other, TagNames::DeadZone)) KpUtil::SendGameEvent(eventType, nullptr);
}

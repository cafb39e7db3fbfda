#pragma once
// One channel of the audio manager: its player, the sound last assigned to it and the routine
// that replays a randomly repeating sound.
#include <memory>

#include "engine/Routine.h"
#include "engine/audio/AudioSource.h"
#include "tables/BasicSoundInfo.h"

struct AudioSourceInfo {
    explicit AudioSourceInfo(int channel) : mAudioSource(channel) {}

    AudioSource mAudioSource;
    std::shared_ptr<const BasicSoundInfo> mBasicSoundInfo;  // null until a sound is assigned
    RoutineHandle mCoroutine = kInvalidRoutine;              // the random-repeat routine, if any

    // Free for a new effect: nothing to play, or silent and not waiting between two repeats.
    bool IsReady() const {
        if (!mAudioSource.clip) return true;
        return !mAudioSource.isPlaying() && (!mBasicSoundInfo || mCoroutine == kInvalidRoutine);
    }
};

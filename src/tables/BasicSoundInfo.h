#pragma once
// One playable sound: its table row and the clips loaded for it (AssetBundleManager::Load_Audio).
#include <memory>

#include "engine/audio/AudioBackend.h"
#include "tables/TableContext_Sound.h"

struct BasicSoundInfo {
    TableContext_Sound::Node mSoundData;
    std::shared_ptr<AudioClip> mAudioClip;
    std::shared_ptr<AudioClip> mAdditionalAudioClip1;  // null when the row names none
    std::shared_ptr<AudioClip> mAdditionalAudioClip2;
    bool IsBGM() const { return mSoundData.sound_type == "BGM"; }
};

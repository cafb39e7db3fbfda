/*
 * Plays and stops sounds by name, whether asked through a game event or a direct call. Init fills
 * the name-to-sound map, SetSound picks a channel for a name, and PlayChannel chooses the clip,
 * sets volume and looping and starts it if the matching switch is on. Awake must have created the
 * channels and Init the map; until then requests are dropped quietly. A channel's player and its
 * repeat routine together decide whether it is free, so stopping has to deal with both.
 */
#include "presentation/AudioManager.h"

#include <filesystem>

#include "core/AssetBundleManager.h"
#include "core/KpUtil.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/input/Input.h"
#include "core/DeadType.h"
#include "tables/TableManager.h"

namespace {
bool IsUsableName(const std::string& name) { return !name.empty() && name != "-"; }
}  // namespace

void AudioManager::Awake() {
    GameObject::DontDestroyOnLoad(&gameObject());
    instanceAudioSource.clear();
    instanceAudioSource.reserve(MAX_AUDIO_SOURCE_COUNT + 1);
    // The upper bound is included, giving 21 entries whose index equals their channel number; they
    // are addressed by index, so the order must stay.
    for (int i = 0; i <= MAX_AUDIO_SOURCE_COUNT; ++i) instanceAudioSource.emplace_back(i);
    for (GameEventType t : {GameEventType::PlaySound, GameEventType::StopSound, GameEventType::StopSound_BGM,
                            GameEventType::StopSound_SFX, GameEventType::StopSound_ALL, GameEventType::EndofZoomout,
                            GameEventType::Next_Stage, GameEventType::Dead_Character,
                            GameEventType::HittheHomingCoin})
        RegisterGameEvent(t);
}

// A handle left behind would make IsReady answer false for a silent channel that still has its
// clip, and that channel would be lost to new effects.
void AudioManager::OnDisable() {
    // Routines end with the object's activity; no channel may still count on one.
    for (AudioSourceInfo& s : instanceAudioSource) s.mCoroutine = kInvalidRoutine;
}

void AudioManager::OnDestroy() {
    UnregisterGameEvent(nullptr);
    for (AudioSourceInfo& s : instanceAudioSource) s.mAudioSource.Stop();
    // With no channels left, a late SetSound, StopSound or query finds the vector empty and does
    // nothing.
    instanceAudioSource.clear();
    soundDict.clear();
}

void AudioManager::Update() {
    // Desktop players switch the music with M anywhere in the game.
    if (Input::GetKeyDown(KeyCode::M)) IsPlayingBGM(!IsPlayingBGM());
}

// Can run again to rebuild the map: a channel shares ownership of its sound, so one that is
// playing keeps its data after the clear.
void AudioManager::Init() {
    soundDict.clear();
    const std::vector<TableContext_Sound::Node>* rows = TableManager::Instance()->GetAllSoundData();
    if (!rows) {
        LOG_WARN("audio: no sound table; the game stays silent");
        return;
    }
    AssetBundleManager* loader = AssetBundleManager::Instance();
    for (const TableContext_Sound::Node& row : *rows) {
        if (!IsUsableName(row.sound_name) || row.file_path.empty()) continue;
        auto info = std::make_shared<BasicSoundInfo>();
        if (!loader->Load_Audio(row, *info)) {
            LOG_WARN("audio: sound '{}' has no clip '{}{}'; it stays silent", row.sound_name, row.file_path,
                     row.file_name);
            // The name stays unclaimed, so a later row with the same name and a loadable clip can
            // still supply the sound.
            continue;
        }
        soundDict.emplace(row.sound_name, std::move(info));  // a later row of the same name is ignored
    }
    LOG_INFO("audio: {} sounds", soundDict.size());
}

void AudioManager::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::PlaySound: {
            const std::string name = ge.ReadString();
            // Remembered even while music is switched off, so that switching it on later has a
            // name to start.
            if (name == "BGM_1") currentBGMName = name;
            if (!name.empty()) SetSound(name);
            break;
        }
        case GameEventType::StopSound: {
            const std::string name = ge.ReadString();
            if (!name.empty()) StopSound(name);
            break;
        }
        case GameEventType::StopSound_BGM: StopSound_BGM(); break;
        case GameEventType::StopSound_SFX: StopSound_SFX(); break;
        case GameEventType::StopSound_ALL: StopSound_ALL(); break;
        case GameEventType::EndofZoomout: currentBGMName = "BGM_1"; break;
        // Changes only the remembered name and starts nothing: with BGM_1 remembered, a stage
        // value of 6 makes it BGM_2 while 5 leaves it.
        case GameEventType::Next_Stage:
            // From stage 6 on, the fever music is the run's music.
            if (ge.ReadInt() > 5 && currentBGMName == "BGM_1") currentBGMName = "BGM_2";
            break;
        case GameEventType::Dead_Character:
            if (ge.ReadEnum<DeadType>() == DeadType::DeadZone) {
                KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("SFX_15"));
                KpUtil::SendGameEvent_NEW(GameEventType::StopSound, std::string("SFX_20"));
            } else {
                SetSound("SFX_13");
            }
            break;
        case GameEventType::HittheHomingCoin: SetSound("SFX_29"); break;
        default: break;
    }
}

// Draws anew at each play. With both extra clips present, a draw of 1 or 2 takes that extra and
// anything else the main clip; with one extra present, a 1 takes it. The returned reference points
// into info, so it is valid only as long as that sound lives.
const std::shared_ptr<AudioClip>& AudioManager::GetClip(const BasicSoundInfo& info) const {
    const bool first = info.mAdditionalAudioClip1 != nullptr;
    const bool second = info.mAdditionalAudioClip2 != nullptr;
    if (first && second) {
        switch (Random::cosmetic().Range(0, 3)) {
            case 1: return info.mAdditionalAudioClip1;
            case 2: return info.mAdditionalAudioClip2;
            default: return info.mAudioClip;
        }
    }
    if (first || second) {
        if (Random::cosmetic().Range(0, 2) == 1) return first ? info.mAdditionalAudioClip1 : info.mAdditionalAudioClip2;
    }
    return info.mAudioClip;
}

void AudioManager::SetSound(const std::string& sound_name) {
    if (!IsUsableName(sound_name) || instanceAudioSource.empty()) return;
    auto it = soundDict.find(sound_name);
    if (it == soundDict.end()) return;
    // Music goes to channel 0 and replaces what was there, whereas an effect looks for a ready
    // channel and does not cut off another.
    if (it->second->IsBGM()) {
        instanceAudioSource[0].mBasicSoundInfo = it->second;
        PlayChannel(0);
        return;
    }
    for (int i = 1; i <= MAX_AUDIO_SOURCE_COUNT; ++i) {
        if (!instanceAudioSource[i].IsReady()) continue;
        instanceAudioSource[i].mBasicSoundInfo = it->second;
        PlayChannel(i);
        return;
    }
    // Every effect channel is busy: this effect is dropped.
}

void AudioManager::Prepare(const std::string& sound_name) {
    auto it = soundDict.find(sound_name);
    if (it == soundDict.end()) return;
    const BasicSoundInfo& info = *it->second;
    // GetClip makes its draw only at play time, so whichever clips exist have to be ready
    // beforehand.
    for (const auto* clip : {&info.mAudioClip, &info.mAdditionalAudioClip1, &info.mAdditionalAudioClip2})
        if (*clip) Engine::Get().audio().Prepare(*clip);
}

void AudioManager::PlayChannel(int index) {
    AudioSourceInfo& s = instanceAudioSource[index];
    const TableContext_Sound::Node& row = s.mBasicSoundInfo->mSoundData;
    s.mAudioSource.Stop();
    s.mAudioSource.clip = GetClip(*s.mBasicSoundInfo);
    s.mAudioSource.volume = row.sound_size;
    if (index == 0) {
        s.mAudioSource.loop = true;
        if (!IsPlayingBGM()) return;  // assigned but silent, so switching music on resumes it
        StopChannelRoutine(s);
        s.mAudioSource.Play();
        return;
    }
    // A looping row with a positive ran_max is replayed by RandomRepeat, so the player's own loop
    // stays off. With loop set and ran_max 0 the player loops by itself; without loop the sound
    // plays once, whatever ran_max says.
    const bool randomRepeat = row.loop && row.ran_max > 0.0f;
    s.mAudioSource.loop = row.loop && !randomRepeat;
    if (!IsPlayingSFX()) return;
    StopChannelRoutine(s);
    if (randomRepeat) {
        s.mCoroutine = StartRoutine(RandomRepeat(index));
        return;
    }
    s.mAudioSource.Play();
}

Routine AudioManager::RandomRepeat(int index) {
    for (;;) {
        AudioSourceInfo& s = instanceAudioSource[index];
        s.mAudioSource.Play();
        const TableContext_Sound::Node& row = s.mBasicSoundInfo->mSoundData;
        co_await RealSeconds{Random::cosmetic().Range(row.ran_min, row.ran_max)};
        instanceAudioSource[index].mAudioSource.Stop();
    }
}

void AudioManager::StopChannelRoutine(AudioSourceInfo& source) {
    if (source.mCoroutine == kInvalidRoutine) return;
    StopRoutine(source.mCoroutine);
    source.mCoroutine = kInvalidRoutine;
}

void AudioManager::Silence(AudioSourceInfo& source) {
    source.mAudioSource.Stop();
    source.mAudioSource.clip = nullptr;
    source.mAudioSource.loop = false;
}

void AudioManager::StopSound(const std::string& sound_name) {
    for (AudioSourceInfo& s : instanceAudioSource) {
        if (!s.mBasicSoundInfo || s.mBasicSoundInfo->mSoundData.sound_name != sound_name) continue;
        if (s.IsReady()) return;
        if (s.mAudioSource.isPlaying()) Silence(s);
        StopChannelRoutine(s);
        return;
    }
}

void AudioManager::StopSound_BGM() {
    if (instanceAudioSource.empty()) return;
    AudioSource& music = instanceAudioSource[0].mAudioSource;
    if (music.isPlaying()) music.Stop();  // the clip stays assigned
}

void AudioManager::StopSound_SFX() {
    for (size_t i = 1; i < instanceAudioSource.size(); ++i) {
        AudioSourceInfo& s = instanceAudioSource[i];
        if (!s.mBasicSoundInfo) continue;
        if (s.mAudioSource.isPlaying()) Silence(s);
        StopChannelRoutine(s);  // also when it waits between two repeats
    }
}

void AudioManager::StopSound_ALL() {
    StopSound_BGM();
    StopSound_SFX();
}

bool AudioManager::Read(StoredSwitch& cached, PlayerPrefsKey key) {
    if (cached.generation != PlayerPrefs::Generation()) {
        cached.on = KpUtil::PlayerPrefs_Get(key, true);
        cached.generation = PlayerPrefs::Generation();  // taken after: a first read stores the default
    }
    return cached.on;
}

bool AudioManager::IsPlayingBGM() const { return Read(music_, PlayerPrefsKey::BGM_Status); }

void AudioManager::IsPlayingBGM(bool on) {
    // Stored before SetSound below, because PlayChannel asks the switch again and would stay
    // silent on the old value.
    KpUtil::PlayerPrefs_Set(PlayerPrefsKey::BGM_Status, on);
    if (!on) {
        if (!instanceAudioSource.empty()) instanceAudioSource[0].mAudioSource.Stop();
        return;
    }
    if (!currentBGMName.empty()) SetSound(currentBGMName);
}

bool AudioManager::IsPlayingSFX() const { return Read(effects_, PlayerPrefsKey::SFX_Status); }

void AudioManager::IsPlayingSFX(bool on) { KpUtil::PlayerPrefs_Set(PlayerPrefsKey::SFX_Status, on); }

std::string AudioManager::PlayingMusicName() const {
    if (instanceAudioSource.empty() || !instanceAudioSource[0].mAudioSource.isPlaying()) return "";
    const std::shared_ptr<AudioClip>& clip = instanceAudioSource[0].mAudioSource.clip;
    return clip ? std::filesystem::path(clip->name.empty() ? clip->path : clip->name).stem().string() : "";
}

// Counts the music channel too, but not a channel silent between two random repeats, although
// IsReady treats that one as taken.
int AudioManager::BusyChannelCount() const {
    int busy = 0;
    for (const AudioSourceInfo& s : instanceAudioSource) busy += s.mAudioSource.isPlaying() ? 1 : 0;
    return busy;
}

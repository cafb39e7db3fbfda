#pragma once
// Plays every sound of the game. Other parts send PlaySound / StopSound with a sound's name; the
// manager looks it up in the sound table and plays it on one music channel (0) or the first free of
// twenty effect channels (1-20), with the table's volume, looping and random repetition. It keeps
// the music that should resume when music is switched back on, and honours the player's music and
// effect switches. Lives for the whole process.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/MonoSingleton.h"
#include "presentation/AudioSourceInfo.h"

enum class PlayerPrefsKey : int32_t;

class AudioManager : public EventSingleton<AudioManager> {
public:
    static constexpr int MAX_AUDIO_SOURCE_COUNT = 20;

    std::map<std::string, std::shared_ptr<const BasicSoundInfo>> soundDict;  // first row of a name wins
    std::vector<AudioSourceInfo> instanceAudioSource;  // 0: music; 1..20: effects
    std::string currentBGMName;                         // resumed when music is switched on

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Update() override;
    void HandleGameEvent(GameEvent& ge) override;

    // Builds the sound map from the sound table; until then every sound is ignored.
    void Init();
    void SetSound(const std::string& sound_name);
    // Decodes the sound's clips ahead of its first play (in a wait, so that play starts at once).
    void Prepare(const std::string& sound_name);
    void StopSound(const std::string& sound_name);
    void StopSound_BGM();
    void StopSound_SFX();
    void StopSound_ALL();

    // The music switch (stored "BGM_Status"); switching it on plays the remembered music.
    bool IsPlayingBGM() const;
    void IsPlayingBGM(bool on);
    // The effects switch (stored "SFX_Status"); effects already sounding go on.
    bool IsPlayingSFX() const;
    void IsPlayingSFX(bool on);

    // For the report: the clip name on the music channel while it sounds (else ""), and how
    // many channels sound right now.
    std::string PlayingMusicName() const;
    int BusyChannelCount() const;

private:
    // A stored switch as last read; read again once the settings changed (sounds start often).
    struct StoredSwitch {
        uint64_t generation = 0;
        bool on = true;
    };
    static bool Read(StoredSwitch& cached, PlayerPrefsKey key);
    const std::shared_ptr<AudioClip>& GetClip(const BasicSoundInfo& info) const;
    void PlayChannel(int index);
    void StopChannelRoutine(AudioSourceInfo& source);
    // Stops a channel and forgets its clip and looping.
    static void Silence(AudioSourceInfo& source);
    Routine RandomRepeat(int index);

    mutable StoredSwitch music_;
    mutable StoredSwitch effects_;
};

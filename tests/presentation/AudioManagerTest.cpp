/*
 * Loads a small sound table into AudioManager, drives it mostly with game events and then looks at
 * its channels directly. Channel 0 belongs to the music and channels 1 to 20 to effects, which is
 * why the tests can index them. An effect takes the first free channel, and a channel waiting for
 * its next repeat counts as taken. The remembered music name lives apart from the music channel,
 * so it can outlast a stop and decide what resumes.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/PlayerPrefs.h"
#include "core/DeadType.h"
#include "presentation/AudioManager.h"
#include "support/EngineFixture.h"
#include "tables/TableManager.h"

namespace {

// Real clips of the built content: SFX_2 lasts 0.1 s, SFX_15 and SFX_20 loop, BGM_* loop.
// "SFX_R" repeats every 0.5 s of real time; "SFX_17" has two alternates.
constexpr const char* kSoundTable = R"({"sound_list": [
  {"sound_type": "SFX", "sound_name": "SFX_2", "file_path": "sounds/", "file_name": "SFX_2.wav", "sound_size": 0.75},
  {"sound_type": "SFX", "sound_name": "SFX_2", "file_path": "sounds/", "file_name": "SFX_1.wav", "sound_size": 0.2},
  {"sound_type": "SFX", "sound_name": "SFX_13", "file_path": "sounds/", "file_name": "SFX_13.wav", "sound_size": 1},
  {"sound_type": "SFX", "sound_name": "SFX_15", "file_path": "sounds/", "file_name": "SFX_15.wav", "sound_size": 1, "loop": true},
  {"sound_type": "SFX", "sound_name": "SFX_20", "file_path": "sounds/", "file_name": "SFX_20.wav", "sound_size": 1, "loop": true},
  {"sound_type": "SFX", "sound_name": "SFX_17", "file_path": "sounds/", "file_name": "SFX_17.wav",
   "additional_file_name1": "SFX_17_b.wav", "additional_file_name2": "SFX_17_c.wav", "sound_size": 1},
  {"sound_type": "SFX", "sound_name": "SFX_R", "file_path": "sounds/", "file_name": "SFX_2.wav", "sound_size": 1,
   "loop": true, "ran_min": 0.5, "ran_max": 0.5},
  {"sound_type": "BGM", "sound_name": "BGM_1", "file_path": "sounds/", "file_name": "BGM_1.wav", "sound_size": 0.5, "loop": true},
  {"sound_type": "BGM", "sound_name": "BGM_2", "file_path": "sounds/", "file_name": "BGM_2.wav", "sound_size": 0.5, "loop": true},
  {"sound_type": "BGM", "sound_name": "BGM_3", "file_path": "sounds/", "file_name": "BGM_3.wav", "sound_size": 0.5, "loop": true},
  {"sound_type": "SFX", "sound_name": "-", "file_path": "sounds/", "file_name": "SFX_3.wav"},
  {"sound_type": "SFX", "sound_name": "SFX_NOPATH", "file_path": "", "file_name": "SFX_3.wav"},
  {"sound_type": "SFX", "sound_name": "SFX_MISSING", "file_path": "sounds/", "file_name": "nothing_here.wav"}
]})";

// The sound table is loaded before AudioManager::Init, because the sound map checked by the tests
// is made from its rows.
class AudioManagerTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        GameObject::Create("TableManager")->AddComponent<TableManager>()->LoadTables("{}", "{}", kSoundTable);
        audio = AudioManager::Instance();
        audio->Init();
    }

    // Play and Stop send the sound's name as an event payload, so the tests use the event route
    // and not a direct call into AudioManager.
    static void Play(const std::string& name) { KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, name); }
    static void Stop(const std::string& name) { KpUtil::SendGameEvent_NEW(GameEventType::StopSound, name); }
    // True when a channel holds the named sound and is audible right now. A channel that has no
    // sound assigned is passed over by the null check, and one pausing between repeats gives false
    // although it is still busy.
    bool Sounds(const std::string& name) const {
        for (const AudioSourceInfo& s : audio->instanceAudioSource)
            if (s.mBasicSoundInfo && s.mBasicSoundInfo->mSoundData.sound_name == name && s.mAudioSource.isPlaying())
                return true;
        return false;
    }
    const AudioSource& Music() const { return audio->instanceAudioSource[0].mAudioSource; }

    AudioManager* audio = nullptr;
};

TEST_F(AudioManagerTest, TheMapKeepsUsableRowsAndTheFirstRowOfAName) {
    // Of the 13 rows, three are unusable (the dash name, the empty path, the file that does not
    // exist) and one repeats SFX_2, which leaves 9.
    EXPECT_EQ(audio->soundDict.size(), 9u);
    for (const char* skipped : {"-", "SFX_NOPATH", "SFX_MISSING"}) EXPECT_FALSE(audio->soundDict.count(skipped)) << skipped;
    // 0.75 is the volume of the first SFX_2 row; 0.2 would mean that the second row had replaced
    // it.
    EXPECT_FLOAT_EQ(audio->soundDict.at("SFX_2")->mSoundData.sound_size, 0.75f);
    // One music channel plus twenty effect channels.
    ASSERT_EQ(audio->instanceAudioSource.size(), 21u);
    for (const char* ignored : {"", "-", "SFX_MISSING", "NO_SUCH_SOUND"}) Play(ignored);
    EXPECT_EQ(audio->BusyChannelCount(), 0);
}

TEST_F(AudioManagerTest, TwentyFiveEffectsInOneFramePlayTwentyAndTheMusicKeepsItsChannel) {
    Play("BGM_1");
    for (int i = 0; i < 25; ++i) Play("SFX_2");
    // Twenty effects fill channels 1 to 20, the last five requests are dropped, and the music
    // makes 21. No effect may push the music out or cut off an earlier effect.
    EXPECT_EQ(audio->BusyChannelCount(), 21);
    EXPECT_EQ(audio->PlayingMusicName(), "BGM_1");
    // Channel 20 is the last one, so finding the row's volume there shows that the effects filled
    // the whole range.
    EXPECT_FLOAT_EQ(audio->instanceAudioSource[20].mAudioSource.volume, 0.75f);
    StepFrames(12);  // 0.2 s: the 0.1 s effects are over and their channels free again
    EXPECT_EQ(audio->BusyChannelCount(), 1);
    Play("SFX_2");
    // The search for a free channel starts again at 1 once the effects have ended.
    EXPECT_TRUE(audio->instanceAudioSource[1].mAudioSource.isPlaying());
}

// Which music resumes depends on currentBGMName, not on the last clip played: BGM_3 plays on
// request but is not remembered.
TEST_F(AudioManagerTest, SwitchingMusicBackOnResumesTheRememberedMusic) {
    struct Case {
        const char* what;
        std::vector<std::string> requests;
        int stage;  // Next_Stage sent after the requests; 0 for none
        const char* resumed;
    };
    const Case cases[] = {
        {"BGM_1 last requested", {"BGM_1"}, 0, "BGM_1"},
        {"BGM_3 does not replace it", {"BGM_1", "BGM_3"}, 0, "BGM_1"},
        {"stage 5 keeps BGM_1", {"BGM_1"}, 5, "BGM_1"},
        {"a stage above 5 turns it into BGM_2", {"BGM_1", "BGM_3"}, 6, "BGM_2"},
        {"nothing remembered, nothing resumed", {"BGM_3"}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The same AudioManager serves all the cases, so the name left by the previous one has to
        // go first or the last case would resume it.
        audio->currentBGMName.clear();
        for (const auto& r : c.requests) Play(r);
        // Sent after the requests because it rewrites the name they left: BGM_1 followed by stage
        // 6 becomes BGM_2, while stage 5 changes nothing.
        if (c.stage) KpUtil::SendGameEvent_NEW(GameEventType::Next_Stage, c.stage);
        audio->IsPlayingBGM(false);
        EXPECT_FALSE(Music().isPlaying());
        // The default of 1 makes a setting that was not saved fail the check, since a missing key
        // would read as on.
        EXPECT_FALSE(PlayerPrefs::GetInt("BGM_Status", 1));
        // Stopping the music while it is switched off must not erase the remembered name, or
        // nothing would resume below.
        audio->StopSound_BGM();
        audio->IsPlayingBGM(true);
        EXPECT_EQ(audio->PlayingMusicName(), c.resumed);
        audio->StopSound_BGM();
    }
}

TEST_F(AudioManagerTest, WithMusicOffARequestIsAssignedSilentlyAndEffectsStillPlay) {
    audio->IsPlayingBGM(false);
    Play("BGM_1");
    EXPECT_FALSE(Music().isPlaying());
    // The request still gives the channel its clip, so switching music on later has something to
    // start.
    ASSERT_TRUE(Music().clip);
    Play("SFX_2");
    EXPECT_TRUE(Sounds("SFX_2"));
    audio->IsPlayingBGM(true);
    EXPECT_EQ(audio->PlayingMusicName(), "BGM_1");
}

TEST_F(AudioManagerTest, WithEffectsOffEffectsAreSilentButMusicPlays) {
    // Started before effects are switched off, because the switch refuses new effects and leaves
    // sounding ones alone.
    Play("SFX_15");  // a loop already sounding goes on
    audio->IsPlayingSFX(false);
    Play("BGM_1");
    Play("SFX_2");
    EXPECT_FALSE(Sounds("SFX_2"));
    EXPECT_TRUE(Sounds("SFX_15"));
    EXPECT_EQ(audio->PlayingMusicName(), "BGM_1");
    audio->IsPlayingSFX(true);
    Play("SFX_2");
    EXPECT_TRUE(Sounds("SFX_2"));
}

TEST_F(AudioManagerTest, ARandomRepeatReplaysAfterItsPauseAndAStopBetweenRepeatsEndsItForGood) {
    Play("SFX_R");
    AudioSourceInfo& ch = audio->instanceAudioSource[1];
    EXPECT_TRUE(ch.mAudioSource.isPlaying());
    // The row asks for a loop, but its ran_min and ran_max turn that into timed repeats. The
    // source itself must not loop, or the clip would run on with no pause.
    EXPECT_FALSE(ch.mAudioSource.loop);
    StepFrames(18);  // 0.3 s: the clip is over, the channel waits for its next repeat
    EXPECT_FALSE(ch.mAudioSource.isPlaying());
    // A silent channel with a repeat pending is still reserved. If it counted as free, another
    // effect could take it and then be overwritten by the repeat.
    EXPECT_FALSE(ch.IsReady());
    Play("SFX_2");
    EXPECT_TRUE(audio->instanceAudioSource[2].mAudioSource.isPlaying()) << "a waiting channel is not free";
    // 18 + 15 = 33 frames is 0.55 s, which falls inside the second play: it starts at about 0.5 s
    // and lasts 0.1 s.
    StepFrames(15);  // past 0.5 s: played again
    EXPECT_TRUE(ch.mAudioSource.isPlaying());
    // 51 frames is 0.85 s, after the second play and before the third at about 1 s. The stop
    // therefore arrives while nothing is sounding and has to cancel the pending repeat.
    StepFrames(18);  // between two repeats again
    ASSERT_FALSE(ch.mAudioSource.isPlaying());
    Stop("SFX_R");
    EXPECT_EQ(ch.mCoroutine, kInvalidRoutine);
    // 300 frames are 5 s, time for about ten repeats if the routine had survived the stop.
    for (int i = 0; i < 300; ++i) {
        StepFrames(1);
        ASSERT_FALSE(ch.mAudioSource.isPlaying()) << "heard again at frame " << i;
    }
    EXPECT_TRUE(ch.IsReady());
}

TEST_F(AudioManagerTest, StopOperationsSilenceWhatTheyName) {
    Play("BGM_1");
    Play("SFX_15");
    Play("SFX_20");
    Play("SFX_R");
    Stop("SFX_15");
    EXPECT_FALSE(Sounds("SFX_15"));
    EXPECT_TRUE(Sounds("SFX_20"));
    KpUtil::SendGameEvent(GameEventType::StopSound_SFX, nullptr);
    // Stopping effects ends the remaining loop and the timed repeat together; the one busy channel
    // is the music.
    EXPECT_EQ(audio->BusyChannelCount(), 1);
    // A silent channel could still hold a pending repeat, so the routine handles are checked as
    // well as the busy count.
    for (int i = 1; i <= 20; ++i) EXPECT_EQ(audio->instanceAudioSource[i].mCoroutine, kInvalidRoutine);
    KpUtil::SendGameEvent(GameEventType::StopSound_ALL, nullptr);
    EXPECT_EQ(audio->BusyChannelCount(), 0);
    EXPECT_TRUE(Music().clip) << "stopped music keeps its clip";
}

TEST_F(AudioManagerTest, DeathsAndHomingCoinsHaveTheirSounds) {
    Play("SFX_15");
    Play("SFX_20");
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::DeadZone);
    // Falling into the dead zone silences both loops and starts no sound of its own.
    EXPECT_EQ(audio->BusyChannelCount(), 0);
    KpUtil::SendGameEvent_NEW(GameEventType::Dead_Character, DeadType::HittheFire);
    EXPECT_TRUE(Sounds("SFX_13"));
    KpUtil::SendGameEvent(GameEventType::HittheHomingCoin, nullptr);
    // The count stays at 1, the SFX_13 from the fire death, because a coin sound without a table
    // row takes no channel.
    EXPECT_EQ(audio->BusyChannelCount(), 1) << "no clip for SFX_29 in this table";
    KpUtil::SendGameEvent(GameEventType::EndofZoomout, nullptr);
    EXPECT_EQ(audio->currentBGMName, "BGM_1");
}

TEST_F(AudioManagerTest, EachOfThreeClipsIsChosenAboutAThirdOfTheTime) {
    std::map<std::string, int> chosen;
    const int plays = 3000;
    for (int i = 0; i < plays; ++i) {
        // Freeing the effects before each play puts the new one on channel 1, where its clip is
        // read. Without this the channels would fill up and later plays would be dropped.
        audio->StopSound_SFX();
        Play("SFX_17");
        ++chosen[audio->instanceAudioSource[1].mAudioSource.clip->name];
    }
    ASSERT_EQ(chosen.size(), 3u);
    // The expected count is 1000 and the tolerance 3000 / 20 = 150. The standard deviation is
    // about 26, so a fair choice practically never fails, while a clearly uneven one does.
    for (const auto& [clip, n] : chosen) EXPECT_NEAR(n, plays / 3, plays / 20) << clip;
}

}  // namespace

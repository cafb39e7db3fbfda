/*
 * Steps frames of one sixtieth of a second and checks what tweens, clips and animator states have
 * done to their objects by then. Tweens change a sprite or transform by themselves once added.
 * Clips and states are started by name with Play, and both report their end to an AnimationEnd on
 * the same object. The time scale and the reduced motion switch are static, so they have to be put
 * back after use.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIAnimator.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITweener.h"
#include "support/EngineFixture.h"

namespace {

class UIAnimationTest : public EngineFixture {
protected:
    void TearDown() override {
        // One test pauses game time, which would otherwise stay paused for the tests after it.
        Time::setTimeScale(1.0f);
        EngineFixture::TearDown();
    }
};

// Show, hold, fade: the shape of a toast.
AnimationClip FadeClip(const std::string& name) {
    AnimationClip c;
    c.name = name;
    c.length = 1.0f;
    AnimationTrack alpha;
    alpha.property = AnimationTrack::Property::Alpha;
    // Alpha rises until 0.25 s, stays at 1 until 0.75 s and is back at 0 at 1 s.
    alpha.keys = {{0.0f, 0.0f, ""}, {0.25f, 1.0f, ""}, {0.75f, 1.0f, ""}, {1.0f, 0.0f, ""}};
    c.tracks.push_back(alpha);
    AnimationTrack label;
    // The path names a child of the animated object. The alpha track has no path and so acts on
    // the object itself.
    label.path = "child";
    label.property = AnimationTrack::Property::Y;
    label.keys = {{0.0f, 0.0f, ""}, {1.0f, 100.0f, ""}};
    c.tracks.push_back(label);
    return c;
}

// Sits beside the UIAnimation and keeps each event as "function:parameter", in the order of
// arrival.
class EventLog : public Component, public IAnimationEventReceiver {
public:
    std::vector<std::string> seen;
    void OnAnimationEvent(const AnimationEvent& e) override { seen.push_back(e.function + ":" + e.parameter); }
};

TEST_F(UIAnimationTest, TweensRunOnceLoopOrPingPongAndIgnoreTheTimeScale) {
    GameObject* o = GameObject::Create("o");
    auto* sprite = o->AddComponent<UISprite>();
    auto* fade = o->AddComponent<TweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->duration = 0.5f;
    int finished = 0;
    fade->onFinished = [&] { ++finished; };
    Time::setTimeScale(0.0f);  // paused: real-time tweens still move
    // 15 frames are 0.25 s, half of the duration, so alpha is halfway from 1 to 0.
    StepFrames(15);
    EXPECT_NEAR(sprite->alpha(), 0.5f, 0.01f);
    // In total 35 frames have passed and the tween needs 30. The extra frames show that it stops
    // at its end value, reports once and switches itself off.
    StepFrames(20);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.0f);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(fade->enabled());

    // The glow starts after the fade is over. It is checked by its green part, which goes from 1
    // to 0 and back.
    auto* glow = o->AddComponent<TweenColor>();
    glow->from = Color::White();
    glow->to = Color{1, 0, 0, 1};
    glow->duration = 0.5f;
    glow->style = UITweener::Style::PingPong;
    StepFrames(30);  // at the far end
    EXPECT_NEAR(sprite->color.g, 0.0f, 0.05f);
    StepFrames(30);  // and back
    EXPECT_NEAR(sprite->color.g, 1.0f, 0.05f);
    EXPECT_TRUE(glow->enabled());

    glow->SetEnabled(false);
    auto* scale = TweenScale::Begin(*o, 1.0f, {2, 2, 2});
    // With this off the tween follows game time, which still stands at scale 0.
    scale->ignoreTimeScale = false;
    StepFrames(30);
    EXPECT_EQ(o->localScale, Vec3::One()) << "a game-time tween waits while paused";
}

TEST_F(UIAnimationTest, WithReducedMotionTweensTakeHalfTheTimeAndPulsesRestAtTheirStart) {
    UITweener::reducedMotion = true;
    GameObject* o = GameObject::Create("o");
    // The duration of 1 s is halved to 0.5 s, so 15 frames cover half of the way and 30 frames all
    // of it.
    auto* move = TweenPosition::Begin(*o, 1.0f, {100, 0, 0});
    StepFrames(15);
    EXPECT_NEAR(o->localPosition.x, 50.0f, 0.5f) << "a quarter of the second: half of the way";
    StepFrames(15);
    EXPECT_FLOAT_EQ(o->localPosition.x, 100.0f);
    EXPECT_FALSE(move->enabled());

    GameObject* badge = GameObject::Create("badge");
    auto* pulse = badge->AddComponent<TweenScale>();
    pulse->from = {0.9f, 0.9f, 1.0f};
    pulse->to = {1.1f, 1.1f, 1.0f};
    pulse->duration = 0.6f;
    pulse->style = UITweener::Style::PingPong;
    for (int i = 0; i < 3; ++i) {
        // Steps of 13 frames avoid the moments when a moving pulse would be back at its start. One
        // way takes 36 frames, or 18 at half the time, and the checks fall on frames 13, 26 and
        // 39.
        StepFrames(13);
        EXPECT_EQ(badge->localScale, pulse->from) << "still after " << (i + 1) * 13 << " frames";
    }
    UITweener::reducedMotion = false;
    StepFrames(9);
    EXPECT_GT(badge->localScale.x, 0.9f) << "the pulse goes on once motion is back";
}

TEST_F(UIAnimationTest, ClipsSampleTheirKeysFireEventsAndReportTheEnd) {
    GameObject* o = GameObject::Create("toast");
    auto* sprite = o->AddComponent<UISprite>();
    GameObject* child = GameObject::Create("child", o);
    auto* anim = o->AddComponent<UIAnimation>();
    AnimationClip clip = FadeClip("Notice_Item");
    // The event at 0.4 s falls on frame 24, before the first check at frame 30.
    clip.events.push_back({0.4f, "Cue", "SFX_3"});
    anim->AddClip(clip);
    auto* log = o->AddComponent<EventLog>();
    auto* end = o->AddComponent<AnimationEnd>();
    int ends = 0;
    end->OnCompleteAnimation = [&] { ++ends; };

    ASSERT_TRUE(anim->Play("Notice_Item"));
    // No frame has run yet, so Play itself must apply the first key.
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.0f);
    StepFrames(30);  // 0.5 s
    EXPECT_FLOAT_EQ(sprite->alpha(), 1.0f);
    // The child's track runs from 0 to 100 within 1 s, which gives 50 at half time.
    EXPECT_NEAR(child->localPosition.y, 50.0f, 0.5f);
    EXPECT_EQ(log->seen, std::vector<std::string>{"Cue:SFX_3"});
    // That makes 70 frames for a clip of 60, so the end is passed and must be reported just once.
    StepFrames(40);
    EXPECT_FLOAT_EQ(sprite->alpha(), 0.0f);
    EXPECT_FALSE(anim->IsPlaying());
    EXPECT_EQ(ends, 1);

    // Playing again restarts from the first frame.
    anim->Play("Notice_Item");
    // 15 frames reach the key at 0.25 s, where alpha is 1. A clip still resting at its end would
    // show 0.
    StepFrames(15);
    EXPECT_NEAR(sprite->alpha(), 1.0f, 0.01f);
    EXPECT_FALSE(anim->Play("NoSuchClip"));
}

TEST_F(UIAnimationTest, AnimatorStatesLoopOrMoveOnToTheNextState) {
    GameObject* o = GameObject::Create("chest");
    o->AddComponent<UISprite>();
    auto* animator = o->AddComponent<UIAnimator>();
    animator->clips["idle"] = FadeClip("idle");
    animator->clips["open"] = FadeClip("open");
    // The values are the clip's name, whether it loops, the state that follows and the speed.
    animator->states["gacha_idle"] = {"idle", true, "", 1.0f};
    animator->states["gacha_open"] = {"open", false, "gacha_idle", 2.0f};
    std::vector<std::string> ended;
    animator->onStateEnd = [&](const std::string& s) { ended.push_back(s); };
    auto* end = o->AddComponent<AnimationEnd>();
    int ends = 0;
    end->OnCompleteAnimation = [&] { ++ends; };

    ASSERT_TRUE(animator->Play("gacha_idle"));
    // 150 frames are two and a half loops. A looping state must not report an end at any turn.
    StepFrames(150);
    EXPECT_TRUE(animator->IsInState("gacha_idle"));
    EXPECT_TRUE(ended.empty());

    animator->Play("gacha_open");
    StepFrames(32);  // twice the speed: over after 0.5 s
    EXPECT_EQ(ended, std::vector<std::string>{"gacha_open"});
    EXPECT_EQ(ends, 1);
    // After its end, gacha_open hands over to the state named as its next one.
    EXPECT_TRUE(animator->IsInState("gacha_idle"));
    // An unknown state is refused with false.
    EXPECT_FALSE(animator->Play("no_state"));
}

}  // namespace

#include "engine/render/TickBlend.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/TickClock.h"
#include "engine/Time.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UITexture.h"
#include "support/EngineFixture.h"
#include "ui/RecordingBackend.h"

namespace {

// Moves its object a step to the right every tick, and a long way once.
class Walker : public Component {
public:
    float step = 30.0f;
    int jumpAtTick = -1;
    std::vector<float> xs;  // the x each tick left it at
    void Update() override {
        gameObject().localPosition.x += Time::frameCount() == jumpAtTick ? 1000.0f : step;
        xs.push_back(gameObject().localPosition.x);
    }
};

class TickBlendTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        recorder = RecordingBackend::Install();
        GameObject* hud = GameObject::Create("hud");
        hud->AddComponent<UIPanel>();
        box = GameObject::Create("box", hud);
        box->localPosition = {-300, 0, 0};
        box->AddComponent<UITexture>()->size = {10, 10};
        walker = box->AddComponent<Walker>();
    }
    // One display frame of `hz`, as the main loop runs it: the ticks due, the last one drawn,
    // or the latest tick drawn again. Returns the drawn box's centre on the canvas, UI x.
    float DisplayFrame(double hz) {
        Engine& engine = Engine::Get();
        const double elapsed = 1.0 / hz;
        clock->Advance(elapsed);
        const int due = ticks.Advance(elapsed);
        engine.SetDrawFraction(static_cast<float>(ticks.fraction()));
        for (int i = 0; i < due; ++i) engine.Frame(static_cast<float>(Time::kTickSeconds), i == due - 1);
        if (due == 0) engine.Present();
        for (const auto& c : recorder->calls)
            if (c.kind != RecordingBackend::Call::Kind::Clip) return c.rect.x + c.rect.w * 0.5f - 360.0f;
        ADD_FAILURE() << "nothing drawn";
        return 0.0f;
    }

    RecordingBackend* recorder = nullptr;
    GameObject* box = nullptr;
    Walker* walker = nullptr;
    TickClock ticks;
};

TEST_F(TickBlendTest, AFrameBetweenTwoTicksDrawsBetweenTheirPositionsAndTheTicksNeverSeeIt) {
    Engine::Get().SetTickBlend(true);
    walker->jumpAtTick = 40;
    int between = 0;
    for (int frame = 0; frame < 144; ++frame) {
        const float drawn = DisplayFrame(144.0);
        const auto& xs = walker->xs;
        if (xs.size() < 2) continue;
        const float from = xs[xs.size() - 2], to = xs.back();
        // The simulation's own position is the tick's, exactly, whatever was drawn.
        EXPECT_EQ(box->localPosition.x, to) << frame;
        if (Time::frameCount() == 40) {
            EXPECT_EQ(drawn, to) << "a cut is drawn where it ends";
            continue;
        }
        EXPECT_GE(drawn, from) << frame;
        EXPECT_LE(drawn, to) << frame;
        between += drawn > from && drawn < to;
    }
    EXPECT_GT(between, 72);  // most frames of a 144 Hz display fall between two ticks
}

}  // namespace

/*
 * Checks where pictures land on the canvas when their panel is seen through a camera. SetUp links
 * a camera to the playfield panel; a test places pictures, moves or zooms the camera, and Drawn
 * renders one frame into the recorder and returns its rectangles. UI positions count from the
 * canvas centre with y upwards, while the recorded rectangles give the top left corner with y
 * downwards.
 */
#include "engine/render/Camera.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRenderPass.h"
#include "engine/ui/UITexture.h"
#include "support/EngineFixture.h"
#include "ui/RecordingBackend.h"

namespace {

class CameraTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The engine owns the recorder, so this pointer is good only while it stays the engine's
        // renderer.
        recorder = RecordingBackend::Install();
        cameraObj = GameObject::Create("camera");
        camera = cameraObj->AddComponent<Camera>();
        panelObj = GameObject::Create("playfield");
        panel = panelObj->AddComponent<UIPanel>();
        panel->camera = camera;
    }
    UITexture* Picture(Vec3 pos, Vec2 size, GameObject* parent) {
        GameObject* o = GameObject::Create("picture", parent);
        o->localPosition = pos;
        auto* t = o->AddComponent<UITexture>();
        t->size = size;
        return t;
    }
    std::vector<Rect> Drawn() {
        UIRenderPass::Draw(*recorder, Color::Black());
        std::vector<Rect> out;
        // Clip calls carry a rectangle too, so they are left out to keep one entry per drawn
        // picture.
        for (const auto& c : recorder->calls)
            if (c.kind != RecordingBackend::Call::Kind::Clip) out.push_back(c.rect);
        return out;
    }

    RecordingBackend* recorder = nullptr;
    GameObject* cameraObj = nullptr;
    Camera* camera = nullptr;
    GameObject* panelObj = nullptr;
    UIPanel* panel = nullptr;
};

void ExpectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.w, w);
    EXPECT_FLOAT_EQ(r.h, h);
}

TEST_F(CameraTest, RisingCameraMovesThePlayfieldDownAndZoomScalesAboutTheViewCentre) {
    Picture({0, 100, 0}, {100, 50}, panelObj);
    // A fixed layer beside it, in a panel without a camera, must not move.
    GameObject* hud = GameObject::Create("hud");
    // Depth 10 puts this panel after the playfield, so drawn[0] is the playfield's picture and
    // drawn[1] the fixed one.
    hud->AddComponent<UIPanel>()->depth = 10;
    Picture({0, 100, 0}, {100, 50}, hud);

    auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 2u);
    // x = 360 - 100 / 2 = 310 and y = 640 - 100 - 50 / 2 = 515.
    ExpectRect(drawn[0], 310, 515, 100, 50);  // centre of a 720 x 1280 canvas is (360, 640)
    ExpectRect(drawn[1], 310, 515, 100, 50);

    cameraObj->localPosition = {0, 100, 0};  // the camera climbs: the picture sits at the view centre
    drawn = Drawn();
    ExpectRect(drawn[0], 310, 615, 100, 50);
    ExpectRect(drawn[1], 310, 515, 100, 50);

    camera->orthographicSize = 0.5f;  // zoomed in: twice as large around the same centre
    drawn = Drawn();
    ExpectRect(drawn[0], 260, 590, 200, 100);
    // The visible height is the canvas height times the view size: 1280 × 0.5 = 640.
    EXPECT_FLOAT_EQ(camera->VisibleRect({720, 1280}).h, 640.0f);
    // The widget's own canvas rectangle agrees with what was drawn.
    const Rect own = panelObj->children()[0]->GetComponent<UITexture>()->CanvasRect();
    ExpectRect(own, 260, 590, 200, 100);
}

TEST_F(CameraTest, NestedPanelsInheritTheCameraAndOffCanvasWidgetsAreSkipped) {
    GameObject* inner = GameObject::Create("inner", panelObj);
    // This panel is given no camera of its own, so its picture moves only if the playfield's
    // camera reaches it.
    inner->AddComponent<UIPanel>()->depth = 1;
    Picture({0, 0, 0}, {10, 10}, inner);
    Picture({0, 5000, 0}, {10, 10}, panelObj);  // far above the view
    cameraObj->localPosition = {0, 640, 0};
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    // The camera is 640 above the picture, so y = 640 + 640 - 5 = 1275. The picture reaches down
    // to 1285, past the canvas edge at 1280, and is still drawn because part of it shows.
    ExpectRect(drawn[0], 355, 1275, 10, 10);  // at the bottom edge of the risen view
}

TEST_F(CameraTest, ACameraSwitchedOffShowsNothing) {
    Picture({0, 0, 0}, {10, 10}, panelObj);
    // The picture and its panel stay active; switching off the camera's object alone must empty
    // the frame.
    cameraObj->SetActive(false);
    EXPECT_TRUE(Drawn().empty());
    cameraObj->SetActive(true);
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(CameraTest, ANonPositiveViewSizeFallsBackToTheNormalView) {
    // A size of 0 has no usable zoom factor. The picture is expected at its plain size around the
    // centre: 360 - 5 = 355 and 640 - 5 = 635.
    camera->orthographicSize = 0.0f;
    Picture({0, 0, 0}, {10, 10}, panelObj);
    const auto drawn = Drawn();
    ASSERT_EQ(drawn.size(), 1u);
    ExpectRect(drawn[0], 355, 635, 10, 10);
}

}  // namespace

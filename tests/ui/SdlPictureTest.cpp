// Pictures drawn by the SDL renderer (offscreen): a PNG's pixels are read when it is first drawn,
// and one that does not decode leaves its place as it was.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderBackend.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIRenderPass.h"
#include "engine/ui/UITexture.h"
#include "support/EngineFixture.h"

namespace fs = std::filesystem;

namespace {

class SdlPictureTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        auto backend = CreateSdlRenderBackend("pictures", 72, 128, true);
        ASSERT_TRUE(backend);
        Engine::Get().SetRenderer(std::move(backend));
    }
    static RenderBackend& Renderer() { return Engine::Get().renderer(); }

    // A `w` × `h` PNG of one colour.
    std::string WritePicture(const std::string& name, int w, int h, PixelImage::Rgb colour) {
        PixelImage image;
        image.width = w;
        image.height = h;
        for (int i = 0; i < w * h; ++i) image.rgb.insert(image.rgb.end(), {colour.r, colour.g, colour.b});
        const std::string path = (tempDir() / name).string();
        EXPECT_TRUE(image.WritePng(path));
        return path;
    }
    // The centre pixel of a frame that draws `texture` over the whole canvas.
    PixelImage::Rgb DrawnCentre(const std::shared_ptr<Texture>& texture) {
        if (!picture) {
            GameObject* root = GameObject::Create("screen");
            root->AddComponent<UIPanel>();
            picture = GameObject::Create("picture", root)->AddComponent<UITexture>();
            picture->size = Renderer().canvasSize();
            picture->placeholderColor = Color::FromRGBA8(0, 0, 255);
        }
        picture->SetTexture(texture);
        UIRenderPass::Draw(Renderer(), Color::Black());
        const fs::path shot = tempDir() / "shot.png";
        EXPECT_TRUE(Renderer().SaveScreenshot(shot.string()));
        const auto image = PixelImage::ReadPng(shot.string());
        return image ? image->At(image->width / 2, image->height / 2) : PixelImage::Rgb{};
    }

    UITexture* picture = nullptr;
};

TEST_F(SdlPictureTest, APictureHasItsSizeAtOnceAndItsPixelsWhenDrawn) {
    const std::string path = WritePicture("red.png", 6, 3, {250, 10, 20});
    const auto texture = Renderer().LoadTexture(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 6);
    EXPECT_EQ(texture->height, 3);
    EXPECT_EQ(DrawnCentre(texture), (PixelImage::Rgb{250, 10, 20}))
        << "the picture is drawn, not the placeholder in its place";
    EXPECT_TRUE(Renderer().CanDraw(*texture));

    EXPECT_EQ(Renderer().LoadTexture((tempDir() / "missing.png").string()), nullptr);
}

TEST_F(SdlPictureTest, APictureWhoseDataIsBrokenShowsThePlaceholderFrameAfterFrame) {
    // A whole header (the size reads), then nothing of the picture's data.
    const std::string path = WritePicture("broken.png", 8, 4, {250, 10, 20});
    fs::resize_file(path, 40);
    const auto texture = Renderer().LoadTexture(path);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 8);
    for (int frame = 0; frame < 2; ++frame) {
        EXPECT_EQ(DrawnCentre(texture), (PixelImage::Rgb{0, 0, 255})) << "frame " << frame;
        EXPECT_FALSE(Renderer().CanDraw(*texture));
    }
}

}  // namespace

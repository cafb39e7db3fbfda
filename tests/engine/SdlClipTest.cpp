// The SDL renderer's clipping with rectangles far beyond the screen.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "engine/render/RenderBackend.h"

namespace {

// The red channel of the pixel at (x, y) of a PNG.
int RedAt(const std::string& path, int x, int y) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return -1;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return -1;
    const auto* row = static_cast<const Uint8*>(s->pixels) + y * s->pitch;
    const Uint32 px = reinterpret_cast<const Uint32*>(row)[x];
    SDL_FreeSurface(s);
    return static_cast<int>((px >> 16) & 0xFF);
}

TEST(SdlClipTest, AClipFarBeyondTheScreenStillCoversIt) {
    auto backend = CreateSdlRenderBackend("clip", 64, 64, true);
    ASSERT_TRUE(backend);
    backend->SetCanvasSize({64, 64});
    const auto shot = std::filesystem::temp_directory_path() / ("skyhop_clip_" + std::to_string(std::random_device{}()) + ".png");
    struct Case {
        Rect clip;
        int red;  // at the centre after a red fill
    };
    const Case cases[] = {
        {{0, 0, 1e38f, 1e38f}, 255},
        {{-1e38f, -1e38f, 3e38f, 3e38f}, 255},
        {{1e38f, 1e38f, 10, 10}, 0},  // far off the screen: nothing drawn
    };
    for (const Case& c : cases) {
        backend->BeginFrame(Color{0, 0, 0, 1});
        backend->SetClip(c.clip);
        backend->FillRect({0, 0, 64, 64}, Color{1, 0, 0, 1});
        backend->SetClip(std::nullopt);
        ASSERT_TRUE(backend->SaveScreenshot(shot.string()));
        EXPECT_EQ(RedAt(shot.string(), 32, 32), c.red) << c.clip.x << "," << c.clip.w;
    }
    std::filesystem::remove(shot);
}

}  // namespace

/*
 * Stands in for a real renderer when nothing is to be drawn: drawing calls do nothing, while size
 * questions still get usable answers so that layout can run. Texture sizes come from the PNG file
 * and text sizes from a per-character estimate. The output size is fixed at creation.
 */
#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderBackend.h"

namespace {
class HeadlessRenderBackend final : public RenderBackend {
public:
    explicit HeadlessRenderBackend(Vec2 output) : output_(output) {}
    bool IsHeadless() const override { return true; }

    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        auto tex = std::make_shared<Texture>();
        tex->path = path;
        // Only the dimensions are read, no pixels. A file that fails here gives null, so missing
        // images still show up in a headless run.
        if (!PixelImage::ReadPngSize(path, tex->width, tex->height)) {
            LOG_WARN("image '{}' not found or not a PNG", path);
            return nullptr;
        }
        return tex;
    }
    std::shared_ptr<FontFace> LoadFont(const std::string& path) override {
        // The font file is not opened, so a wrong path goes unnoticed here.
        auto font = std::make_shared<FontFace>();
        font->path = path;
        return font;
    }
    // An average Latin glyph of a sans face is a little over half its height wide.
    Vec2 MeasureText(FontFace&, int size, const std::string& text) override {
        return EstimateTextSize(size, text, 0.55f);
    }
    void BeginFrame(Color) override {}
    void DrawTexture(Texture&, const Rect&, const Rect&, Color, float, bool) override {}
    void FillRect(const Rect&, Color) override {}
    void DrawText(FontFace&, const std::string&, Vec2, const TextStyle&) override {}
    void SetClip(std::optional<Rect>) override {}
    void EndFrame() override {}
    bool SaveScreenshot(const std::string& path) override {
        LOG_WARN("no screenshot '{}' in a headless run without --offscreen", path);
        return false;
    }
    Vec2 outputSize() const override { return output_; }

private:
    Vec2 output_;
};
}  // namespace

Vec2 EstimateTextSize(int size, const std::string& text, float narrowAdvance) {
    float width = 0;
    // NextCodePoint moves the index on, which is why the loop has no step of its own. Code points
    // from 0x800, those of three or more UTF-8 bytes such as Korean or Chinese, count as a full
    // size wide. At size 20 with 0.55, "Hi" is 22 wide and 24 high. Line breaks are not treated
    // specially: the result is one line's height.
    for (size_t i = 0; i < text.size();) width += size * (utf8::NextCodePoint(text, i) >= 0x800 ? 1.0f : narrowAdvance);
    return {width, static_cast<float>(size) * 1.2f};
}

std::unique_ptr<RenderBackend> CreateHeadlessRenderBackend(Vec2 outputSize) {
    return std::make_unique<HeadlessRenderBackend>(outputSize);
}

/*
 * Stands in for a drawing backend when there is no screen: the draw calls do nothing, while
 * texture sizes and text measures still give layouts numbers to work with. Sizes come from PNG
 * headers and text widths from a per-character estimate.
 */
#include <cstdint>
#include <fstream>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/render/RenderBackend.h"

namespace {
// Reads width and height from a PNG's header without decoding it.
bool ReadPngSize(const std::string& path, int& w, int& h) {
    // Width and height are big-endian at bytes 16 and 20, after the 8-byte signature and the first
    // chunk's length and type. A file shorter than 24 bytes fails the read.
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header))) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    for (int i = 0; i < 8; ++i)
        if (header[i] != kSig[i]) return false;
    // Each byte is widened to unsigned before the shift, so a high top byte cannot overflow a
    // signed int. Bytes 00 00 02 D0 give 720.
    auto be32 = [&](int at) {
        return static_cast<int>((uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
                                (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]));
    };
    w = be32(16);
    h = be32(20);
    return true;
}

class HeadlessRenderBackend final : public RenderBackend {
public:
    explicit HeadlessRenderBackend(Vec2 output) : output_(output) {}
    bool IsHeadless() const override { return true; }

    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        auto tex = std::make_shared<Texture>();
        tex->path = path;
        if (!ReadPngSize(path, tex->width, tex->height)) {
            LOG_WARN("image '{}' not found or not a PNG", path);
            return nullptr;
        }
        return tex;
    }
    // The file is not opened, so a wrong path still yields a face.
    std::shared_ptr<FontFace> LoadFont(const std::string& path) override {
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
    // NextCodePoint moves i forward, which is why the loop has no step of its own. At size 20 and
    // advance 0.55, two Latin letters and one CJK character measure 11 + 11 + 20 = 42 wide and 24
    // high.
    for (size_t i = 0; i < text.size();) width += size * (utf8::NextCodePoint(text, i) >= 0x800 ? 1.0f : narrowAdvance);
    return {width, static_cast<float>(size) * 1.2f};
}

std::unique_ptr<RenderBackend> CreateHeadlessRenderBackend(Vec2 outputSize) {
    return std::make_unique<HeadlessRenderBackend>(outputSize);
}

#pragma once
// A renderer that draws nothing but writes down every call, so tests can check what a frame drew.
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/RenderBackend.h"

class RecordingBackend final : public RenderBackend {
public:
    struct Call {
        enum class Kind { Texture, Fill, Text, Clip } kind;
        Rect rect{};
        Color color{};
        std::string text;
        bool hasClip = false;
    };
    // A new one as the engine's renderer (the engine owns it).
    static RecordingBackend* Install() {
        auto backend = std::make_unique<RecordingBackend>();
        RecordingBackend* rec = backend.get();
        Engine::Get().SetRenderer(std::move(backend));
        return rec;
    }

    std::vector<Call> calls;
    // BeginFrame does not reset this count, so a test compares it before and after.
    int measures = 0;  // MeasureText calls
    Vec2 output{};  // pixels; zero: the same as the canvas

    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        auto t = std::make_shared<Texture>();
        t->path = path;
        // A fixed size of 64 x 64 for every path makes sizes taken from a texture predictable.
        t->width = t->height = 64;
        t->native = this;  // anything non-null: "loaded"
        return t;
    }
    std::shared_ptr<FontFace> LoadFont(const std::string& path) override {
        auto f = std::make_shared<FontFace>();
        f->path = path;
        return f;
    }
    // Every glyph half the size wide, lines 1.2 × the size high.
    Vec2 MeasureText(FontFace&, int size, const std::string& text) override {
        ++measures;
        return EstimateTextSize(size, text, 0.5f);
    }
    void BeginFrame(Color) override { calls.clear(); }
    void DrawTexture(Texture&, const Rect&, const Rect& dst, Color tint, float, bool) override {
        calls.push_back({Call::Kind::Texture, dst, tint, {}, false});
    }
    void FillRect(const Rect& dst, Color c) override { calls.push_back({Call::Kind::Fill, dst, c, {}, false}); }
    void DrawText(FontFace&, const std::string& text, Vec2 pos, const TextStyle& style) override {
        // Only the position is known here, so width and height are recorded as 0.
        calls.push_back({Call::Kind::Text, {pos.x, pos.y, 0, 0}, style.color, text, false});
    }
    void SetClip(std::optional<Rect> clip) override {
        // Removing the clip is recorded too, as an empty rectangle with hasClip false.
        calls.push_back({Call::Kind::Clip, clip.value_or(Rect{}), {}, {}, clip.has_value()});
    }
    void EndFrame() override {}
    bool SaveScreenshot(const std::string&) override { return false; }
    // Only the width decides whether an output size was set.
    Vec2 outputSize() const override { return output.x > 0 ? output : canvas_; }

    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const auto& c : calls)
            if (c.kind == Call::Kind::Text) out.push_back(c.text);
        return out;
    }
};

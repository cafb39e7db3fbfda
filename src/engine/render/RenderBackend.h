#pragma once
// Drawing onto the portrait design canvas (720 wide; origin top-left, y down, canvas units).
// The backend scales and letterboxes the canvas into its window or image.
#include <memory>
#include <optional>
#include <string>

#include "engine/Math.h"
#include "engine/render/PixelImage.h"

struct Texture {
    int width = 0;
    int height = 0;
    std::string path;
    void* native = nullptr;  // backend-owned
    virtual ~Texture() = default;
};

struct FontFace {
    std::string path;
    void* native = nullptr;  // backend-owned
    // Drawn instead for a text with letters this face lacks (Polish diacritics are not in the
    // CJK faces, for instance).
    std::shared_ptr<FontFace> fallback;
    virtual ~FontFace() = default;
};

struct TextStyle {
    int size = 32;                  // pixel height of the font, canvas units
    Color color = Color::White();
    int outline = 0;                // outline thickness in canvas units; 0 for none
    Color outlineColor = Color::Black();
    Vec2 shadowOffset{};            // drawn under the text in shadowColor when non-zero
    Color shadowColor = Color{0, 0, 0, 0.5f};
};

class RenderBackend {
public:
    static constexpr float kDesignWidth = 720.0f;
    static constexpr float kDesignHeight = 1280.0f;

    virtual ~RenderBackend() = default;
    virtual bool IsHeadless() const { return false; }

    virtual std::shared_ptr<Texture> LoadTexture(const std::string& path) = 0;
    // Whether `texture` has pixels to draw. A backend may read a picture's pixels only when it is
    // first drawn: asking here reads them then.
    virtual bool CanDraw(Texture& texture) { return texture.native != nullptr; }
    virtual std::shared_ptr<FontFace> LoadFont(const std::string& path) = 0;
    virtual Vec2 MeasureText(FontFace& font, int size, const std::string& text) = 0;

    virtual void BeginFrame(Color clear) = 0;
    // src in texture pixels; dst in canvas units; rotation in degrees about dst's centre.
    virtual void DrawTexture(Texture& texture, const Rect& src, const Rect& dst, Color tint, float rotation = 0.0f,
                             bool flipX = false) = 0;
    virtual void FillRect(const Rect& dst, Color color) = 0;
    // Draws one line of text with its top-left corner at `pos`.
    virtual void DrawText(FontFace& font, const std::string& text, Vec2 pos, const TextStyle& style) = 0;
    virtual void SetClip(std::optional<Rect> clip) = 0;
    virtual void EndFrame() = 0;
    virtual bool SaveScreenshot(const std::string& pngPath) = 0;

    // Asks for a copy of the next finished frame, read at the output's pixel size just before it
    // is shown (a window's back buffer is gone once presented). Backends that draw nothing ignore it.
    void RequestFrameCapture() { captureRequested_ = true; }
    // The copy of the last frame drawn, when one was asked for before it; null otherwise. Kept
    // until the next frame begins.
    const PixelImage* FrameCapture() const { return capture_.Empty() ? nullptr : &capture_; }

    // The canvas is 720 wide; its height follows the screen class (1280 on a 9:16 screen).
    Vec2 canvasSize() const { return canvas_; }
    virtual void SetCanvasSize(Vec2 size) { canvas_ = size; }
    // Output size in pixels (window or image).
    virtual Vec2 outputSize() const = 0;
    // Safe area of the output in canvas units; the whole canvas on desktop.
    virtual Rect SafeArea() const { return {0, 0, canvas_.x, canvas_.y}; }

protected:
    // Backends call these around drawing: the first drops the last capture, the second takes one
    // when it was asked for.
    void ForgetFrameCapture() { capture_ = {}; }
    void TakeRequestedCapture() {
        if (!captureRequested_) return;
        captureRequested_ = false;
        capture_ = ReadPixels().value_or(PixelImage{});
    }
    // The output as drawn so far, at its pixel size; nullopt when there are no pixels.
    virtual std::optional<PixelImage> ReadPixels() { return std::nullopt; }

    Vec2 canvas_{kDesignWidth, kDesignHeight};

private:
    bool captureRequested_ = false;
    PixelImage capture_;
};

// Text size without a font: characters from U+0800 up (CJK and the like) a full `size` wide,
// the rest `narrowAdvance` × size; lines 1.2 × size high. For backends that rasterise nothing.
Vec2 EstimateTextSize(int size, const std::string& text, float narrowAdvance);

// Draws nothing; knows texture sizes so layouts still work.
std::unique_ptr<RenderBackend> CreateHeadlessRenderBackend(Vec2 outputSize);
// SDL2 renderer into a resizable window, or into an offscreen image when `offscreen` is true.
// `vsync`: a window's presents wait for the display (an idle screen then spins no core).
std::unique_ptr<RenderBackend> CreateSdlRenderBackend(const std::string& title, int width, int height, bool offscreen,
                                                      bool vsync = false);

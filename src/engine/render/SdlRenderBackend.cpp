/*
 * Draws the canvas through an SDL renderer, either into a window or into a surface in memory.
 * ApplyLogicalSize hands the canvas size to SDL, and the resulting scale decides the pixel size at
 * which text is rasterised, so letters stay sharp. PNG pictures are decoded on first draw;
 * rendered text is kept as white textures in a cache and tinted when drawn. A frame runs from
 * BeginFrame, which advances the counter the cache ages by, through the draw calls to EndFrame,
 * which captures, presents and evicts.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>
#include <string_view>
#include <tuple>

#include "engine/Log.h"
#include "engine/Utf8.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SdlRenderBackend.h"

namespace {
constexpr int64_t kTextCacheFrames = 120;  // text textures unused this long are freed

// Owns its SDL texture. A null native with pending set means the pixels have not been tried yet;
// once Decode has failed, native is null and pending is false.
struct SdlTexture final : Texture {
    bool pending = false;  // the pixels are read when the picture is first drawn
    ~SdlTexture() override {
        if (native) SDL_DestroyTexture(static_cast<SDL_Texture*>(native));
    }
};

struct SdlFont final : FontFace {
    ~SdlFont() override {
        if (native) TTF_CloseFont(static_cast<TTF_Font*>(native));
    }
};

// Clamps before scaling, so out-of-range colours saturate instead of wrapping; 0.5 gives 127.5,
// which rounds to 128.
Uint8 To8(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

class SdlRenderBackend final : public SdlRenderBackendBase {
public:
    SdlRenderBackend(const std::string& title, int width, int height, bool offscreen, bool vsync) : offscreen_(offscreen) {
        // SDL reads this hint when a texture is created, so it has to be set before the first one;
        // "1" asks for linear filtering.
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
        if (offscreen_) {
            surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
            if (surface_) renderer_ = SDL_CreateSoftwareRenderer(surface_);
        } else {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
                LOG_ERROR("video: {}", SDL_GetError());
                return;
            }
            window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                       SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
            const Uint32 sync = vsync ? SDL_RENDERER_PRESENTVSYNC : 0;
            if (window_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | sync);
            // Second try without acceleration, so a machine with no usable graphics driver still
            // gets a picture.
            if (window_ && !renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | sync);
        }
        // Leaving here keeps renderer_ null; ok() then reports false and the factory returns null.
        if (!renderer_) {
            LOG_ERROR("renderer: {}", SDL_GetError());
            return;
        }
        // A failure here is logged but not fatal: ok() depends on the renderer alone, so pictures
        // and rectangles still draw.
        if (TTF_WasInit() == 0 && TTF_Init() != 0) LOG_ERROR("fonts: {}", TTF_GetError());
        IMG_Init(IMG_INIT_PNG);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        ApplyLogicalSize();
    }

    ~SdlRenderBackend() override {
        // The cached textures belong to the renderer and must go first; left to the map's own
        // destructor, they would be destroyed after it. The surface goes last because the software
        // renderer draws into it.
        textCache_.clear();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    bool ok() const override { return renderer_ != nullptr; }

    // A PNG's size comes from its header and its pixels when it is first drawn: a start loads
    // more pictures (whole atlases) than its first frames show. Anything else is read at once.
    std::shared_ptr<Texture> LoadTexture(const std::string& path) override {
        auto tex = std::make_shared<SdlTexture>();
        tex->path = path;
        // The header size goes straight into the texture, so layouts can use it before any
        // decoding. A PNG with damaged pixels therefore still loads here, and the failure shows up
        // later in CanDraw.
        if (PixelImage::ReadPngSize(path, tex->width, tex->height)) {
            tex->pending = true;
            return tex;
        }
        return Decode(*tex) ? tex : nullptr;
    }

    bool CanDraw(Texture& texture) override {
        // Decode clears pending whatever the outcome, so a broken picture costs one attempt and
        // not one per frame.
        if (!texture.native)
            if (auto* t = dynamic_cast<SdlTexture*>(&texture); t && t->pending) Decode(*t);
        return texture.native != nullptr;
    }

    std::shared_ptr<FontFace> LoadFont(const std::string& path) override {
        // The 32 is just a starting size; MeasureText and Text set the size they need before using
        // the font.
        TTF_Font* f = TTF_OpenFont(path.c_str(), 32);
        if (!f) {
            LOG_ERROR("font '{}': {}", path, TTF_GetError());
            return nullptr;
        }
        auto font = std::make_shared<SdlFont>();
        font->native = f;
        font->path = path;
        return font;
    }

    Vec2 MeasureText(FontFace& requested, int size, const std::string& text) override {
        FontFace& font = FaceFor(requested, text);
        auto* f = static_cast<TTF_Font*>(font.native);
        // Empty text still has a line height, so a layout around it does not collapse.
        if (!f || text.empty()) return {0, static_cast<float>(size)};
        const float scale = PixelScale();
        // Measures at the pixel size DrawText would use and divides back, so layout and drawing
        // agree. At scale 1.5, size 32 is measured at 48 pixels, and a width of 90 pixels returns
        // as 60 units.
        TTF_SetFontSize(f, std::max(1, static_cast<int>(std::lround(size * scale))));
        // The font object keeps its outline setting between calls; the measured size leaves any
        // outline out.
        TTF_SetFontOutline(f, 0);
        int w = 0, h = 0;
        TTF_SizeUTF8(f, text.c_str(), &w, &h);
        return {w / scale, h / scale};
    }

    void BeginFrame(Color clear) override {
        ++frame_;
        ForgetFrameCapture();
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);  // letterbox bars
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawColor(renderer_, To8(clear.r), To8(clear.g), To8(clear.b), 255);
        // Painted over the black of the clear, which covers the whole target. The alpha passed in
        // clear is not used.
        SDL_FRect all{0, 0, canvas_.x, canvas_.y};
        SDL_RenderFillRectF(renderer_, &all);
    }

    void DrawTexture(Texture& texture, const Rect& src, const Rect& dst, Color tint, float rotation,
                     bool flipX) override {
        // The tint is tested first, so a fully transparent picture does not trigger its decoding.
        if (tint.a <= 0.0f || !CanDraw(texture)) return;
        auto* t = static_cast<SDL_Texture*>(texture.native);
        // The tint stays on the SDL texture after the draw, so it is set again for each one;
        // otherwise a picture would inherit the colour of its previous use.
        SDL_SetTextureColorMod(t, To8(tint.r), To8(tint.g), To8(tint.b));
        SDL_SetTextureAlphaMod(t, To8(tint.a));
        const SDL_Rect s{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.w),
                         static_cast<int>(src.h)};
        const SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
        // The null centre makes SDL rotate about the middle of the destination.
        SDL_RenderCopyExF(renderer_, t, &s, &d, rotation, nullptr, flipX ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }

    void FillRect(const Rect& dst, Color c) override {
        if (c.a <= 0.0f) return;
        SDL_SetRenderDrawColor(renderer_, To8(c.r), To8(c.g), To8(c.b), To8(c.a));
        const SDL_FRect d{dst.x, dst.y, dst.w, dst.h};
        SDL_RenderFillRectF(renderer_, &d);
    }

    void DrawText(FontFace& requested, const std::string& text, Vec2 pos, const TextStyle& style) override {
        if (text.empty() || style.color.a <= 0.0f) return;
        FontFace& font = FaceFor(requested, text);
        const float scale = PixelScale();
        const int px = std::max(1, static_cast<int>(std::lround(style.size * scale)));
        // A requested outline never rounds away: thickness 1 at scale 0.4 would give 0 and is
        // raised to 1 pixel.
        const int outlinePx = style.outline > 0 ? std::max(1, static_cast<int>(std::lround(style.outline * scale))) : 0;
        // Painted back to front: shadow, outline, fill. The shadow uses the same cached texture as
        // the fill, in another colour, and so does not include the outline.
        if (style.shadowOffset.x != 0 || style.shadowOffset.y != 0) {
            if (CachedText* shadow = Text(font, text, px, 0))
                Blit(*shadow, {pos.x + style.shadowOffset.x, pos.y + style.shadowOffset.y}, scale, style.shadowColor, 0);
        }
        if (outlinePx > 0)
            if (CachedText* outline = Text(font, text, px, outlinePx))
                Blit(*outline, pos, scale, style.outlineColor, outlinePx);
        if (CachedText* fill = Text(font, text, px, 0)) Blit(*fill, pos, scale, style.color, 0);
    }

    void SetClip(std::optional<Rect> clip) override {
        if (!clip) {
            SDL_RenderSetClipRect(renderer_, nullptr);
            return;
        }
        // Edges far off the screen are pulled in to where pixel arithmetic (ours and SDL's) stays
        // within int; what lies on the screen is the same.
        static constexpr double kFar = 1 << 24;
        // NaN is the one value not equal to itself; it becomes 0 here, since clamp would pass it
        // on to an undefined conversion to int.
        const auto edge = [](double v) { return v == v ? static_cast<int>(std::clamp(v, -kFar, kFar)) : 0; };
        // Edges round outwards, so partly covered pixels stay visible: x 10.4 with width 5.2 runs
        // from 10 to 16, not from 10 to 15.
        const int left = edge(std::floor(clip->x)), top = edge(std::floor(clip->y));
        const int right = edge(std::ceil(static_cast<double>(clip->x) + clip->w));
        const int bottom = edge(std::ceil(static_cast<double>(clip->y) + clip->h));
        // A negative width or height ends up as 0 rather than as an inverted rectangle.
        const SDL_Rect r{left, top, std::max(0, right - left), std::max(0, bottom - top)};
        SDL_RenderSetClipRect(renderer_, &r);
    }

    void EndFrame() override {
        TakeRequestedCapture();
        SDL_RenderPresent(renderer_);
        // Forget text not drawn for a while.
        for (auto it = textCache_.begin(); it != textCache_.end();)
            it = (frame_ - it->second.lastUsed > kTextCacheFrames) ? textCache_.erase(it) : std::next(it);
    }

    bool SaveScreenshot(const std::string& path) override {
        const std::optional<PixelImage> shot = ReadPixels();
        return shot && shot->WritePng(path);
    }

    std::optional<PixelImage> ReadPixels() override {
        int w = 0, h = 0;
        if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0) return std::nullopt;
        PixelImage image;
        image.width = w;
        image.height = h;
        image.rgb.resize(size_t(w) * size_t(h) * 3);
        bool ok = false;
        if (offscreen_ && surface_) {
            // A surface laid over the image's own bytes, so the blit converts ARGB to RGB straight
            // into the result. The pitch of w * 3 keeps the rows unpadded, as PixelImage requires.
            SDL_Surface* view = SDL_CreateRGBSurfaceWithFormatFrom(image.rgb.data(), w, h, 24, w * 3,
                                                                   SDL_PIXELFORMAT_RGB24);
            // A copy, not a blend: the drawn alpha must not darken the read.
            SDL_BlendMode mode = SDL_BLENDMODE_NONE;
            SDL_GetSurfaceBlendMode(surface_, &mode);
            SDL_SetSurfaceBlendMode(surface_, SDL_BLENDMODE_NONE);
            ok = view && SDL_BlitSurface(surface_, nullptr, view, nullptr) == 0;
            SDL_SetSurfaceBlendMode(surface_, mode);
            if (view) SDL_FreeSurface(view);
        } else {
            // The viewport and clip of the letterboxed canvas would limit the read to the canvas.
            SDL_Rect viewport{};
            SDL_RenderGetViewport(renderer_, &viewport);
            SDL_RenderSetViewport(renderer_, nullptr);
            const SDL_Rect all{0, 0, w, h};
            ok = SDL_RenderReadPixels(renderer_, &all, SDL_PIXELFORMAT_RGB24, image.rgb.data(), w * 3) == 0;
            // Put back because a capture happens inside a frame, and later drawing relies on this
            // viewport.
            SDL_RenderSetViewport(renderer_, &viewport);
        }
        if (!ok) {
            LOG_ERROR("reading the frame's pixels: {}", SDL_GetError());
            return std::nullopt;
        }
        return image;
    }

    void SetCanvasSize(Vec2 size) override {
        canvas_ = size;
        ApplyLogicalSize();
    }

    Vec2 outputSize() const override {
        int w = 0, h = 0;
        if (renderer_) SDL_GetRendererOutputSize(renderer_, &w, &h);
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    Vec2 WindowToCanvas(float wx, float wy) const override {
        // Starts as the input, so without a renderer the position comes back unchanged.
        float lx = wx, ly = wy;
        if (renderer_) SDL_RenderWindowToLogical(renderer_, static_cast<int>(wx), static_cast<int>(wy), &lx, &ly);
        return {lx, ly};
    }

    Vec2 WindowSize() const override {
        // Window size and output size can differ on a high-DPI display: a window 720 wide may have
        // 1440 pixels across. Offscreen there is no window, and the output size stands in.
        int w = 0, h = 0;
        if (window_)
            SDL_GetWindowSize(window_, &w, &h);
        else
            return outputSize();
        return {static_cast<float>(w), static_cast<float>(h)};
    }

    void OnResized() override { ApplyLogicalSize(); }

    bool SetWindowIcon(const std::string& pngPath, const Rect& src) override {
        if (!window_ || InBrowser()) return false;  // a page's icon is the page's own
        SDL_Surface* image = IMG_Load(pngPath.c_str());
        if (!image) {
            LOG_WARN("window icon '{}': {}", pngPath, IMG_GetError());
            return false;
        }
        const SDL_Rect from{static_cast<int>(src.x), static_cast<int>(src.y), static_cast<int>(src.w),
                            static_cast<int>(src.h)};
        SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, from.w, from.h, 32, SDL_PIXELFORMAT_ARGB8888);
        // Blending is switched off so the alpha is copied as it is, instead of being mixed into
        // the empty icon surface.
        const bool ok = icon && SDL_SetSurfaceBlendMode(image, SDL_BLENDMODE_NONE) == 0 &&
                        SDL_BlitSurface(image, &from, icon, nullptr) == 0;
        // SDL keeps its own copy of the icon, so both surfaces can be freed below.
        if (ok) SDL_SetWindowIcon(window_, icon);
        if (icon) SDL_FreeSurface(icon);
        SDL_FreeSurface(image);
        return ok;
    }

private:
    // Sole owner of its texture. Copying is forbidden and moving empties the source, so each
    // texture is destroyed once.
    struct CachedText {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
        int64_t lastUsed = 0;
        CachedText() = default;
        CachedText(const CachedText&) = delete;
        CachedText(CachedText&& o) noexcept : texture(std::exchange(o.texture, nullptr)), w(o.w), h(o.h), lastUsed(o.lastUsed) {}
        ~CachedText() {
            if (texture) SDL_DestroyTexture(texture);
        }
    };
    using Key = std::tuple<void*, int, int, std::string>;

    // Tried once: a picture that does not decode says so and stays blank.
    bool Decode(SdlTexture& tex) {
        tex.pending = false;
        SDL_Texture* t = IMG_LoadTexture(renderer_, tex.path.c_str());
        if (!t) {
            LOG_WARN("image '{}': {}", tex.path, IMG_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        tex.native = t;
        // Replaces the header's size with the decoded one; for a picture that is not a PNG this is
        // where the size first becomes known.
        SDL_QueryTexture(t, nullptr, nullptr, &tex.width, &tex.height);
        return true;
    }

    static bool InBrowser() {
        const char* driver = SDL_GetCurrentVideoDriver();
        return driver && std::string_view(driver) == "emscripten";
    }

    // The fallback face when the text has a letter only the fallback provides.
    static FontFace& FaceFor(FontFace& font, const std::string& text) {
        // A string is drawn with a single face, so one letter the primary lacks moves the whole
        // text to the fallback. A letter missing from both changes nothing, and the fallback's own
        // fallback is not consulted.
        auto* fallback = font.fallback ? static_cast<TTF_Font*>(font.fallback->native) : nullptr;
        auto* primary = static_cast<TTF_Font*>(font.native);
        if (!fallback || !primary) return font;
        for (size_t i = 0; i < text.size();) {
            const char32_t cp = utf8::NextCodePoint(text, i);
            // ASCII never causes a switch. The loop has no step of its own: NextCodePoint has to
            // move i forward.
            if (cp < 0x80) continue;
            if (!TTF_GlyphIsProvided32(primary, cp) && TTF_GlyphIsProvided32(fallback, cp)) return *font.fallback;
        }
        return font;
    }

    float PixelScale() const {
        float sx = 1, sy = 1;
        SDL_RenderGetScale(renderer_, &sx, &sy);
        // The smaller axis counts, and the floor of 0.25 keeps callers from dividing by zero. A
        // canvas 720 wide shown 1080 pixels wide gives 1.5.
        return std::max(0.25f, std::min(sx, sy));
    }

    void ApplyLogicalSize() {
        if (!renderer_) return;
        SDL_RenderSetLogicalSize(renderer_, static_cast<int>(std::lround(canvas_.x)),
                                 static_cast<int>(std::lround(canvas_.y)));
        textCache_.clear();  // the pixel scale changed
    }

    CachedText* Text(FontFace& font, const std::string& text, int px, int outlinePx) {
        // Colour is not part of the key, since the glyphs are rendered white and tinted in Blit.
        // The font handle is, so a fallback face has entries of its own.
        Key key{font.native, px, outlinePx, text};
        auto it = textCache_.find(key);
        if (it == textCache_.end()) {
            auto* f = static_cast<TTF_Font*>(font.native);
            if (!f) return nullptr;
            TTF_SetFontSize(f, px);
            TTF_SetFontOutline(f, outlinePx);
            SDL_Surface* s = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
            TTF_SetFontOutline(f, 0);
            if (!s) return nullptr;
            CachedText entry;
            entry.texture = SDL_CreateTextureFromSurface(renderer_, s);
            entry.w = s->w;
            entry.h = s->h;
            SDL_FreeSurface(s);
            // Failures are not cached, so the next draw of this text tries again.
            if (!entry.texture) return nullptr;
            SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
            // Map nodes do not move, so the returned pointer survives later insertions; it dies
            // when EndFrame evicts the entry or ApplyLogicalSize clears the cache.
            it = textCache_.emplace(key, std::move(entry)).first;
        }
        // Text last drawn in frame 10 survives the end of frame 130 and is freed at the end of
        // frame 131, when its age reaches 121.
        it->second.lastUsed = frame_;
        return &it->second;
    }

    void Blit(CachedText& t, Vec2 pos, float scale, Color c, int outlinePx) {
        SDL_SetTextureColorMod(t.texture, To8(c.r), To8(c.g), To8(c.b));
        SDL_SetTextureAlphaMod(t.texture, To8(c.a));
        // An outlined texture has a border of outlinePx on each side, so it is shifted up and left
        // to line its letters up with the fill. At scale 1.5, 3 pixels shift it by 2 units.
        const SDL_FRect d{pos.x - outlinePx / scale, pos.y - outlinePx / scale, t.w / scale, t.h / scale};
        SDL_RenderCopyF(renderer_, t.texture, nullptr, &d);
    }

    bool offscreen_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::map<Key, CachedText> textCache_;
    int64_t frame_ = 0;
};
}  // namespace

std::unique_ptr<RenderBackend> CreateSdlRenderBackend(const std::string& title, int width, int height, bool offscreen,
                                                      bool vsync) {
    auto backend = std::make_unique<SdlRenderBackend>(title, width, height, offscreen, vsync);
    // Dropping the backend here runs its destructor, which releases a window or surface that was
    // already created.
    if (!backend->ok()) return nullptr;
    return backend;
}

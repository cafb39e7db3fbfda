/*
 * Turns PNG files into tightly packed RGB rows and back, with SDL surfaces as the go-between on
 * both paths. Writing wraps the picture's own bytes in a surface; reading converts whatever was
 * decoded to RGB24 and drops the row padding. The size query uses neither SDL nor the decoder,
 * just the first 24 bytes of the file.
 */
#include "engine/render/PixelImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/Log.h"

namespace fs = std::filesystem;

PixelImage::Rgb PixelImage::At(int x, int y) const {
    if (Empty() || x < 0 || y < 0 || x >= width || y >= height) return {};
    // Widened before multiplying, so a large picture cannot overflow int. In a picture 4 wide, (1,
    // 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

bool PixelImage::WritePng(const std::string& path) const {
    if (Empty()) {
        LOG_ERROR("png '{}': no picture to write", path);
        return false;
    }
    // The surface borrows the bytes of rgb without copying them, so rgb must stay put until the
    // surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(rgb.data()), width, height, 24,
                                                              width * 3, SDL_PIXELFORMAT_RGB24);
    if (!surface) {
        LOG_ERROR("png '{}': {}", path, SDL_GetError());
        return false;
    }
    // A name of our own beside the target: two writers in one process never share it.
    static std::atomic<unsigned> serial{0};
    const std::string partial = path + ".part" + std::to_string(serial++);
    bool ok = IMG_SavePNG(surface, partial.c_str()) == 0;
    if (!ok) LOG_ERROR("png '{}': {}", path, IMG_GetError());
    SDL_FreeSurface(surface);
    std::error_code ec;
    if (ok) {
        fs::rename(partial, path, ec);
        if (ec) {
            LOG_ERROR("png '{}': {}", path, ec.message());
            ok = false;
        }
    }
    if (!ok) fs::remove(partial, ec);
    return ok;
}

std::optional<PixelImage> PixelImage::ReadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) {
        LOG_WARN("png '{}': {}", path, IMG_GetError());
        return std::nullopt;
    }
    SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
    SDL_FreeSurface(loaded);
    if (!rgb) {
        LOG_WARN("png '{}': {}", path, SDL_GetError());
        return std::nullopt;
    }
    PixelImage image;
    image.width = rgb->w;
    image.height = rgb->h;
    image.rgb.resize(size_t(rgb->w) * size_t(rgb->h) * 3);
    const auto* src = static_cast<const uint8_t*>(rgb->pixels);
    // Row by row, because SDL may pad its rows: 5 pixels take 15 bytes, but the pitch can be 16.
    for (int y = 0; y < rgb->h; ++y)
        std::memcpy(image.rgb.data() + size_t(y) * size_t(rgb->w) * 3, src + size_t(y) * size_t(rgb->pitch),
                    size_t(rgb->w) * 3);
    SDL_FreeSurface(rgb);
    return image;
}

bool PixelImage::ReadPngSize(const std::string& path, int& width, int& height) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[24] = {};
    if (!in.read(reinterpret_cast<char*>(header), sizeof(header))) return false;
    static const unsigned char kSig[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (std::memcmp(header, kSig, sizeof kSig) != 0) return false;
    const auto be32 = [&](int at) {
        return static_cast<int>((uint32_t(header[at]) << 24) | (uint32_t(header[at + 1]) << 16) |
                                (uint32_t(header[at + 2]) << 8) | uint32_t(header[at + 3]));
    };
    // The 8 signature bytes, a 4-byte chunk length and a 4-byte chunk type come first, so the
    // big-endian width sits at 16 and the height at 20.
    width = be32(16);
    height = be32(20);
    return true;
}

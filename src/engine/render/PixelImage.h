#pragma once
// A picture in memory as 24-bit RGB rows, top row first, and its PNG file form.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PixelImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // width × height × 3 bytes, no row padding

    bool Empty() const { return width <= 0 || height <= 0 || rgb.size() != size_t(width) * size_t(height) * 3; }
    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };
    // The colour at (x, y); black outside the picture.
    Rgb At(int x, int y) const;

    // Writes a PNG, replacing any file of that name only once the new one is whole (written
    // beside it, then renamed), so a reader never sees half a picture. False, with a log line, on
    // failure; an existing file is then left as it was.
    bool WritePng(const std::string& path) const;
    // Any PNG (palette, grey, alpha) decoded to RGB; nullopt, with a log line, when unreadable.
    static std::optional<PixelImage> ReadPng(const std::string& path);
    // Width and height from a PNG's header, without decoding it; false when the file is not a PNG.
    static bool ReadPngSize(const std::string& path, int& width, int& height);
};

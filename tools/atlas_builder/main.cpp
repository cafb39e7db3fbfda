// atlas_builder: packs rasterized sprite PNGs into one atlas page and writes the sprite map the engine reads.
//
//   atlas_builder --manifest <manifest.json> --out-dir <dir> [--padding 2] [--max-size 4096]
//
// The manifest names the atlas and lists its sprites:
//   {"atlas":"Common","sprites":[{"name":"btn_gr_jp","png":"/abs/btn_gr_jp.png","border":[l,t,r,b]}, ...]}
// Output: <dir>/<atlas>.png and <dir>/<atlas>.json.

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_rect_pack.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "AtlasPacker.h"

namespace {

// Pixels are kept as RGBA rows with no gaps, so rgba holds width * height * 4 bytes, and Blit
// computes its offsets from that. The sizes leave the padding out; main adds it when it builds the
// pack items.
struct Sprite {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<unsigned char> rgba;
    std::vector<int> border;  // l, t, r, b in pixels; empty when the sprite does not stretch
};

bool LoadSprite(const nlohmann::json& entry, Sprite& out) {
    out.name = entry.at("name").get<std::string>();
    const std::string path = entry.at("png").get<std::string>();
    int channels = 0;
    // The last argument makes stb deliver four channels whatever the PNG holds, so a grey or RGB
    // file also arrives as RGBA. channels receives the count stored in the file, not the count in
    // the buffer.
    unsigned char* pixels = stbi_load(path.c_str(), &out.width, &out.height, &channels, 4);
    if (pixels == nullptr) {
        std::fprintf(stderr, "atlas_builder: cannot read %s: %s\n", path.c_str(), stbi_failure_reason());
        return false;
    }
    // The pixels are copied so the stb buffer can be freed at once. The cast to size_t keeps the
    // product out of int arithmetic.
    out.rgba.assign(pixels, pixels + static_cast<size_t>(out.width) * out.height * 4);
    stbi_image_free(pixels);
    if (entry.contains("border")) out.border = entry.at("border").get<std::vector<int>>();
    return true;
}

// Copies the sprite into the page and repeats its outermost pixels into the padding ring, so bilinear
// sampling at the sprite's edge never reads a neighbour.
void Blit(const Sprite& s, int x, int y, int extrude, int pageW, int pageH, std::vector<unsigned char>& page) {
    // The loops run past the sprite by extrude on each side, and the clamp maps those extra steps
    // to the nearest edge pixel. With a width of 10 and extrude 1, dx goes from -1 to 10, where -1
    // reads column 0 and 10 reads column 9. Ring pixels that fall off the page are skipped.
    for (int dy = -extrude; dy < s.height + extrude; ++dy) {
        const int py = y + dy;
        if (py < 0 || py >= pageH) continue;
        const int sy = std::clamp(dy, 0, s.height - 1);
        for (int dx = -extrude; dx < s.width + extrude; ++dx) {
            const int px = x + dx;
            if (px < 0 || px >= pageW) continue;
            const int sx = std::clamp(dx, 0, s.width - 1);
            std::memcpy(&page[(static_cast<size_t>(py) * pageW + px) * 4],
                        &s.rgba[(static_cast<size_t>(sy) * s.width + sx) * 4], 4);
        }
    }
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream f(path, std::ios::binary);
    f << text;
    return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
    std::string manifestPath;
    std::string outDir;
    int padding = 2;
    int maxSize = 4096;
    // Arguments are read as key and value pairs, so a last key without a value is not read, and an
    // unknown key is passed over with its value.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--manifest") manifestPath = argv[i + 1];
        else if (key == "--out-dir") outDir = argv[i + 1];
        else if (key == "--padding") padding = std::stoi(argv[i + 1]);
        else if (key == "--max-size") maxSize = std::stoi(argv[i + 1]);
    }
    if (manifestPath.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: atlas_builder --manifest <file> --out-dir <dir> [--padding n] [--max-size n]\n");
        return 2;
    }

    nlohmann::json manifest;
    try {
        std::ifstream f(manifestPath);
        manifest = nlohmann::json::parse(f);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "atlas_builder: bad manifest %s: %s\n", manifestPath.c_str(), e.what());
        return 1;
    }
    const std::string atlasName = manifest.at("atlas").get<std::string>();

    std::vector<Sprite> sprites;
    for (const auto& entry : manifest.at("sprites")) {
        Sprite s;
        if (!LoadSprite(entry, s)) return 1;
        sprites.push_back(std::move(s));
    }
    // Stable order so the same inputs always give the same page.
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.name < b.name; });

    // Items are built after the sort and in the same order as the sprites, because positions[i] is
    // matched to sprites[i] by index below.
    std::vector<skyhop::PackItem> items;
    items.reserve(sprites.size());
    // Padding goes on both sides of each axis: a 30x20 sprite with padding 2 is packed as 34x24.
    for (const auto& s : sprites) items.push_back({s.width + 2 * padding, s.height + 2 * padding});
    const auto packed = skyhop::PackItems(items, maxSize);
    if (!packed) {
        std::fprintf(stderr, "atlas_builder: %s does not fit into %dx%d\n", atlasName.c_str(), maxSize, maxSize);
        return 1;
    }

    // Zero bytes make the page fully transparent wherever no sprite or ring is drawn.
    std::vector<unsigned char> page(static_cast<size_t>(packed->width) * packed->height * 4, 0);
    nlohmann::json map = nlohmann::json::object();
    // The ring is one pixel wide even with a larger padding, and absent when padding is 0, since
    // it would then overwrite a neighbour. With padding 2, two touching items still have two
    // transparent pixels between their rings.
    const int extrude = std::min(padding, 1);
    for (size_t i = 0; i < sprites.size(); ++i) {
        const Sprite& s = sprites[i];
        // The packer returns the corner of the padded item, so the padding is added to reach the
        // sprite itself. An item at (0, 0) with padding 2 puts its sprite at (2, 2), and the
        // sprite map gets that corner with the unpadded size.
        const int x = packed->positions[i].first + padding;
        const int y = packed->positions[i].second + padding;
        Blit(s, x, y, extrude, packed->width, packed->height, page);
        nlohmann::json rect = {{"x", x}, {"y", y}, {"w", s.width}, {"h", s.height}};
        if (s.border.size() == 4) rect["border"] = s.border;
        map[s.name] = rect;
    }

    const std::string imageName = atlasName + ".png";
    // This is a global of stb_image_write and has to be set before the write call. It reaches
    // ZlibCompress in StbImpl.cpp as quality.
    stbi_write_png_compression_level = 9;
    if (!stbi_write_png((outDir + "/" + imageName).c_str(), packed->width, packed->height, 4, page.data(),
                        packed->width * 4)) {
        std::fprintf(stderr, "atlas_builder: cannot write %s/%s\n", outDir.c_str(), imageName.c_str());
        return 1;
    }
    nlohmann::json doc = {{"atlas", atlasName},
                          {"image", imageName},
                          {"width", packed->width},
                          {"height", packed->height},
                          {"sprites", map}};
    if (!WriteText(outDir + "/" + atlasName + ".json", doc.dump(1) + "\n")) {
        std::fprintf(stderr, "atlas_builder: cannot write %s.json\n", atlasName.c_str());
        return 1;
    }
    std::printf("atlas %s: %zu sprites on %dx%d\n", atlasName.c_str(), sprites.size(), packed->width,
                packed->height);
    return 0;
}

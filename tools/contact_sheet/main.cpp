// contact_sheet: renders every built atlas (and the big textures) to review sheets.
//
//   contact_sheet --content <content dir> --font <ttc/ttf> --out-dir <dir>
//
// Writes <Atlas>.png for every atlas (each sprite over a checkerboard with its name), Characters.png (one row
// per character atlas: every pose, then body and feet layered the way the run shows them) and Textures.png.

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
#include <stb/stb_truetype.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// px holds w * h * 4 bytes in row order, which the offset calculations in BlendPixel and Draw
// depend on.
struct Image {
    int w = 0;
    int h = 0;
    std::vector<unsigned char> px;  // RGBA
    void Resize(int width, int height, unsigned r, unsigned g, unsigned b) {
        w = width;
        h = height;
        // Filling with 255 sets every alpha byte to opaque; the loop then replaces only the three
        // colour bytes.
        px.assign(static_cast<size_t>(w) * h * 4, 255);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = static_cast<unsigned char>(r);
            px[i + 1] = static_cast<unsigned char>(g);
            px[i + 2] = static_cast<unsigned char>(b);
        }
    }
};

bool Load(const fs::path& path, Image& img) {
    int n = 0;
    unsigned char* data = stbi_load(path.string().c_str(), &img.w, &img.h, &n, 4);
    if (data == nullptr) return false;
    img.px.assign(data, data + static_cast<size_t>(img.w) * img.h * 4);
    stbi_image_free(data);
    return true;
}

// Clips to dst, so callers may draw partly outside it. The source alpha weighs the two colours and
// 0.5 rounds the result: 200 at alpha 128 over 100 gives 150. The alpha of dst is left alone, so a
// sheet made by Resize stays opaque.
void BlendPixel(Image& dst, int x, int y, const unsigned char* src, float extraAlpha = 1.0f) {
    if (x < 0 || y < 0 || x >= dst.w || y >= dst.h) return;
    unsigned char* d = &dst.px[(static_cast<size_t>(y) * dst.w + x) * 4];
    const float a = src[3] / 255.0f * extraAlpha;
    for (int c = 0; c < 3; ++c) d[c] = static_cast<unsigned char>(src[c] * a + d[c] * (1 - a) + 0.5f);
}

// Draws a region of src scaled by `scale` (box-sampled when shrinking) with its top-left at (x, y).
void Draw(Image& dst, const Image& src, int sx, int sy, int sw, int sh, int x, int y, float scale) {
    // At least one pixel is drawn on each axis, so a very thin sprite does not vanish when it is
    // shrunk.
    const int dw = std::max(1, static_cast<int>(sw * scale));
    const int dh = std::max(1, static_cast<int>(sh * scale));
    for (int j = 0; j < dh; ++j) {
        for (int i = 0; i < dw; ++i) {
            // Each target pixel covers a box of source pixels. At scale 0.5, i = 3 covers sx + 6
            // up to, but not including, sx + 8. The max keeps the box at least one pixel wide when
            // the truncated ends coincide.
            const int x0 = sx + static_cast<int>(i / scale), x1 = std::max(x0 + 1, sx + static_cast<int>((i + 1) / scale));
            const int y0 = sy + static_cast<int>(j / scale), y1 = std::max(y0 + 1, sy + static_cast<int>((j + 1) / scale));
            float acc[4] = {0, 0, 0, 0};
            int count = 0;
            // The box is cut off at the edge of the source rect, so the pixels of a neighbouring
            // sprite on the atlas page are not mixed in.
            for (int yy = y0; yy < std::min(y1, sy + sh); ++yy)
                for (int xx = x0; xx < std::min(x1, sx + sw); ++xx) {
                    const unsigned char* p = &src.px[(static_cast<size_t>(yy) * src.w + xx) * 4];
                    const float a = p[3] / 255.0f;
                    // Colours are weighted by alpha so that the hidden colour of transparent
                    // pixels does not darken the edges. An opaque 200 averaged with a transparent
                    // 0 stays 200, and only the alpha drops to 127.
                    for (int c = 0; c < 3; ++c) acc[c] += p[c] * a;
                    acc[3] += a;
                    ++count;
                }
            // Fully transparent boxes are skipped, which also avoids dividing by a zero alpha sum
            // below.
            if (count == 0 || acc[3] <= 0) continue;
            unsigned char out[4];
            for (int c = 0; c < 3; ++c) out[c] = static_cast<unsigned char>(acc[c] / acc[3]);
            out[3] = static_cast<unsigned char>(std::min(255.0f, acc[3] / count * 255.0f));
            BlendPixel(dst, x + i, y + j, out);
        }
    }
}

void Checker(Image& dst, int x, int y, int w, int h) {
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i) {
            // Squares are 8 pixels wide, counted from the cell's own corner, so every cell starts
            // with a dark one. The alpha of 255 makes BlendPixel replace the background.
            const bool dark = ((i / 8) + (j / 8)) % 2 == 0;
            const unsigned char v[4] = {static_cast<unsigned char>(dark ? 150 : 175),
                                        static_cast<unsigned char>(dark ? 155 : 180),
                                        static_cast<unsigned char>(dark ? 165 : 190), 255};
            BlendPixel(dst, x + i, y + j, v);
        }
}

// stb_truetype does not copy the font file: info_ points into data_. The bytes must therefore stay
// unchanged while text is drawn, and a copied Font would still point into the original's data.
// Open has to succeed before Text is called.
class Font {
public:
    bool Open(const std::string& path) {
        std::ifstream f(path, std::ios::binary);
        data_.assign(std::istreambuf_iterator<char>(f), {});
        if (data_.empty()) return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
        // Index 0 selects the first font of a .ttc collection and also works for a plain .ttf. A
        // negative offset means the data was not recognised as a font.
        const int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
        return offset >= 0 && stbtt_InitFont(&info_, bytes, offset) != 0;
    }
    void Text(Image& dst, int x, int y, const std::string& text, float px, unsigned char shade) const {
        const float scale = stbtt_ScaleForPixelHeight(&info_, px);
        int ascent = 0, descent = 0, gap = 0;
        stbtt_GetFontVMetrics(&info_, &ascent, &descent, &gap);
        // y is the top of the text line, while glyph offsets are relative to the baseline, so the
        // scaled ascent is added once here.
        const int baseline = y + static_cast<int>(ascent * scale);
        float pen = static_cast<float>(x);
        // Each byte is taken as one code point, which fits ASCII names.
        for (unsigned char ch : text) {
            int adv = 0, lsb = 0;
            stbtt_GetCodepointHMetrics(&info_, ch, &adv, &lsb);
            int gw = 0, gh = 0, ox = 0, oy = 0;
            // The bitmap holds coverage from 0 to 255, used below as the alpha of a grey pixel. A
            // glyph without an outline, such as a space, has a zero size, so nothing is drawn and
            // only the pen moves.
            unsigned char* bmp = stbtt_GetCodepointBitmap(&info_, 0, scale, ch, &gw, &gh, &ox, &oy);
            for (int j = 0; j < gh; ++j)
                for (int i = 0; i < gw; ++i) {
                    const unsigned char v[4] = {shade, shade, shade, bmp[j * gw + i]};
                    BlendPixel(dst, static_cast<int>(pen) + ox + i, baseline + oy + j, v);
                }
            stbtt_FreeBitmap(bmp, nullptr);
            // The pen stays a float and is truncated only when drawing, so rounding errors do not
            // add up along the line.
            pen += adv * scale;
        }
    }
private:
    std::string data_;
    stbtt_fontinfo info_{};
};

// The image pointers are not owned, so the images must outlive the cell and stay at the same
// address. The rect is x, y, width, height, and layers are drawn in order, the first at the
// bottom.
struct Cell {
    std::string label;
    std::vector<std::pair<const Image*, std::array<int, 4>>> layers;  // source image and rect
};

// Lays cells out in rows and writes the sheet.
bool WriteSheet(const fs::path& out, const std::string& title, const std::vector<Cell>& cells, int cellMax,
                int columns, const Font& font) {
    // Works in two passes, because the sheet's height must be known before anything is drawn. The
    // first finds the scale of each cell and the height of each row; the second draws
    // checkerboard, layers and label.
    const int label = 20, pad = 12;
    std::vector<int> rowH;
    std::vector<std::pair<int, float>> fits;
    int colW = cellMax + pad;
    for (size_t i = 0; i < cells.size(); ++i) {
        // The cell takes the largest width and height of its layers. Starting at 1 keeps the
        // division below valid for a cell without layers.
        int w = 1, h = 1;
        for (const auto& l : cells[i].layers) {
            w = std::max(w, l.second[2]);
            h = std::max(h, l.second[3]);
        }
        // Cells are shrunk to fit but never enlarged. A 400x200 sprite with cellMax 200 gets 0.5
        // and is drawn 200x100, so its row needs at least 100 + 20 + 12 = 132 pixels.
        const float s = std::min(1.0f, static_cast<float>(cellMax) / std::max(w, h));
        fits.emplace_back(static_cast<int>(h * s), s);
        if (i % columns == 0) rowH.push_back(0);
        rowH.back() = std::max(rowH.back(), static_cast<int>(h * s) + label + pad);
    }
    // The first 48 pixels are kept for the title; the second pass starts its rows at the same
    // offset, so the two values must change together.
    int totalH = 48;
    for (int h : rowH) totalH += h;
    Image sheet;
    sheet.Resize(columns * colW + pad, totalH + pad, 52, 56, 66);
    font.Text(sheet, pad, 10, title, 26, 240);
    int y = 48;
    for (size_t i = 0; i < cells.size(); ++i) {
        const size_t row = i / columns;
        const int x = pad + static_cast<int>(i % columns) * colW;
        const float s = fits[i].second;
        int w = 1, h = 1;
        for (const auto& l : cells[i].layers) {
            w = std::max(w, l.second[2]);
            h = std::max(h, l.second[3]);
        }
        Checker(sheet, x, y, static_cast<int>(w * s), static_cast<int>(h * s));
        for (const auto& [img, r] : cells[i].layers) {
            // Layers share one canvas size for characters; centre smaller ones.
            const int ox = static_cast<int>((w - r[2]) * s / 2), oy = static_cast<int>((h - r[3]) * s / 2);
            Draw(sheet, *img, r[0], r[1], r[2], r[3], x + ox, y + oy, s);
        }
        std::string text = cells[i].label;
        // Allows about 8 pixels per character so that a label stays near its column: a column of
        // 212 pixels keeps 26 characters.
        const size_t maxChars = static_cast<size_t>(colW / 8);
        if (text.size() > maxChars) text = text.substr(0, maxChars);
        font.Text(sheet, x, y + static_cast<int>(h * s) + 3, text, 15, 225);
        // y moves on only after the last cell of a row, since all cells of that row share the same
        // top.
        if (i % columns == static_cast<size_t>(columns - 1) || i + 1 == cells.size()) y += rowH[row];
    }
    return stbi_write_png(out.string().c_str(), sheet.w, sheet.h, 4, sheet.px.data(), sheet.w * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string contentDir, fontPath, outDir;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string key = argv[i];
        if (key == "--content") contentDir = argv[i + 1];
        else if (key == "--font") fontPath = argv[i + 1];
        else if (key == "--out-dir") outDir = argv[i + 1];
    }
    if (contentDir.empty() || fontPath.empty() || outDir.empty()) {
        std::fprintf(stderr, "usage: contact_sheet --content <dir> --font <file> --out-dir <dir>\n");
        return 2;
    }
    Font font;
    if (!font.Open(fontPath)) {
        std::fprintf(stderr, "contact_sheet: cannot open font %s\n", fontPath.c_str());
        return 1;
    }
    fs::create_directories(outDir);

    // Cells keep pointers to these pages. A std::map does not move its elements, and its sorted
    // keys give the sheets a fixed order.
    std::map<std::string, Image> pages;
    std::map<std::string, nlohmann::json> maps;
    for (const auto& entry : fs::directory_iterator(fs::path(contentDir) / "atlases")) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream f(entry.path());
        nlohmann::json doc = nlohmann::json::parse(f);
        const std::string name = doc.at("atlas").get<std::string>();
        Image page;
        if (!Load(entry.path().parent_path() / doc.at("image").get<std::string>(), page)) {
            std::fprintf(stderr, "contact_sheet: cannot read the page of %s\n", name.c_str());
            return 1;
        }
        pages[name] = std::move(page);
        maps[name] = std::move(doc);
    }

    // The lookups use operator[], which would insert an empty entry for an unknown name, so
    // callers pass only sprites they have found in the atlas.
    auto rectOf = [&](const std::string& atlas, const std::string& sprite) -> std::array<int, 4> {
        const auto& r = maps[atlas]["sprites"][sprite];
        return {r["x"].get<int>(), r["y"].get<int>(), r["w"].get<int>(), r["h"].get<int>()};
    };

    // A sheet that cannot be written is counted and the remaining sheets are still made; the count
    // decides the exit code.
    int failures = 0;
    for (const auto& [name, doc] : maps) {
        std::vector<Cell> cells;
        for (const auto& [sprite, r] : doc.at("sprites").items()) {
            (void)r;
            cells.push_back({sprite, {{&pages[name], rectOf(name, sprite)}}});
        }
        const std::string title = name + "  (" + std::to_string(doc["width"].get<int>()) + "x" +
                                  std::to_string(doc["height"].get<int>()) + ", " +
                                  std::to_string(cells.size()) + " sprites)";
        if (!WriteSheet(fs::path(outDir) / (name + ".png"), title, cells, 200, 8, font)) ++failures;
    }

    // Characters: every pose, then the layered looks of the run.
    const std::vector<std::string> poses = {"Idle_1", "Idle_2", "Jump", "Jump_side", "Fall", "Foot_Idle",
                                            "Foot_Jump_C", "Foot_Jump_L", "Foot_Jump_R"};
    const std::vector<std::pair<std::string, std::string>> stacks = {
        {"Idle_1", "Foot_Idle"}, {"Jump", "Foot_Jump_C"}, {"Jump_side", "Foot_Jump_L"}, {"Fall", "Foot_Jump_C"}};
    std::vector<Cell> chars;
    for (const auto& [name, doc] : maps) {
        const auto& sprites = doc.at("sprites");
        // An atlas is treated as a character if it has the sprite "A_Idle_1".
        if (!sprites.contains("A_Idle_1")) continue;
        for (const auto& p : poses)
            if (sprites.contains("A_" + p)) chars.push_back({name + " " + p, {{&pages[name], rectOf(name, "A_" + p)}}});
        for (const auto& [body, foot] : stacks) {
            if (!sprites.contains("A_" + body) || !sprites.contains("A_" + foot)) continue;
            // The foot comes first so that the body is drawn over it. substr(5) drops "Foot_" from
            // the label, giving "Jump+Jump_C".
            chars.push_back({body + "+" + foot.substr(5),
                             {{&pages[name], rectOf(name, "A_" + foot)}, {&pages[name], rectOf(name, "A_" + body)}}});
        }
    }
    // The nine poses and four stacks make 13 columns, so a character with the full set fills
    // exactly one row.
    if (!chars.empty() &&
        !WriteSheet(fs::path(outDir) / "Characters.png", "Characters: poses and layered looks", chars, 150,
                    static_cast<int>(poses.size() + stacks.size()), font))
        ++failures;

    // Textures at a quarter of their size.
    std::vector<Image> textures;
    std::vector<std::string> names;
    const fs::path texDir = fs::path(contentDir) / "textures";
    if (fs::exists(texDir)) {
        std::vector<fs::path> files;
        for (const auto& e : fs::directory_iterator(texDir))
            if (e.path().extension() == ".png") files.push_back(e.path());
        // Directory iteration has no defined order, so the paths are sorted to keep the sheet the
        // same between runs.
        std::sort(files.begin(), files.end());
        textures.reserve(files.size());
        for (const auto& f : files) {
            Image img;
            // An unreadable texture is left out. Its name is skipped with it, so names and
            // textures keep matching indices.
            if (!Load(f, img)) continue;
            textures.push_back(std::move(img));
            names.push_back(f.stem().string());
        }
        // The addresses of the textures are taken only now, after the last push_back, so growth of
        // the vector cannot invalidate them.
        std::vector<Cell> cells;
        for (size_t i = 0; i < textures.size(); ++i)
            cells.push_back({names[i], {{&textures[i], {0, 0, textures[i].w, textures[i].h}}}});
        // The scale comes from the 320 pixel cell: a texture 1280 pixels wide and no taller is
        // drawn at 0.25, and one of 256x256 keeps its size.
        if (!cells.empty() && !WriteSheet(fs::path(outDir) / "Textures.png", "Textures", cells, 320, 8, font))
            ++failures;
    }
    std::printf("contact sheets written to %s\n", outDir.c_str());
    return failures == 0 ? 0 : 1;
}

/*
 * Breaks text into lines at a font size that suits the overflow mode, caches the outcome and draws
 * it line by line. Layout splits the text into paragraphs and unbreakable tokens, fills lines
 * greedily, then shrinks the font, drops lines or resizes the label. The cache is keyed by a
 * string of the fields that affect the layout, so callers may change those fields directly and the
 * next call notices. OnDraw and the getters in the header go through Layout, which may therefore
 * write to `size`. Drawing scales the cached measurements instead of laying the text out again.
 */
#include "engine/ui/UILabel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Utf8.h"
#include "engine/render/RenderBackend.h"

namespace {
// Scripts written without spaces may break between any two characters.
bool BreaksAnywhere(char32_t cp) {
    return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) || (cp >= 0xFF00 && cp <= 0xFFEF);
}

// Splits a paragraph into pieces that may not be broken: words with their trailing spaces, and
// single CJK characters.
std::vector<std::string> Tokens(const std::string& para) {
    // Joined together, the tokens give back the paragraph exactly. Each space closes a token, so
    // "ab  c" becomes "ab ", " " and "c".
    std::vector<std::string> out;
    std::string cur;
    for (size_t i = 0; i < para.size();) {
        const size_t from = i;
        const char32_t cp = utf8::NextCodePoint(para, i);
        const std::string ch = para.substr(from, i - from);
        if (cp == ' ') {
            cur += ch;
            out.push_back(std::move(cur));
            cur.clear();
        } else if (BreaksAnywhere(cp)) {
            // A word running straight into a CJK character ends here, which allows a break between
            // the two.
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
            out.push_back(ch);
        } else {
            cur += ch;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

std::string TrimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
}  // namespace

std::string UILabel::LayoutKey() const {
    // Sizes are keyed in quarter units, so float noise causes no new layout: 100.0 and 100.1 both
    // give 400.
    const auto q = [](float v) { return std::to_string(std::lround(v * 4)); };
    // The separators keep neighbouring numbers apart; without them 1 and 23 would read the same as
    // 12 and 3. They also make the key non-empty, so a label that was never laid out cannot match.
    return text + '\x1f' + font + '\x1f' + std::to_string(fontSize) + '\x1f' + std::to_string(minFontSize) + '\x1f' +
           std::to_string(static_cast<int>(overflow)) + '\x1f' + std::to_string(maxLines) + '\x1f' + q(size.x) +
           '\x1f' + q(size.y) + '\x1f' + q(spacingY);
}

const UILabel::Laid& UILabel::Layout() {
    if (LayoutKey() == layout_.key) return layout_;

    RenderBackend& r = Engine::Get().renderer();
    auto face = Resources::LoadFont(font);
    auto measure = [&](const std::string& s, int px) -> Vec2 {
        if (face) return r.MeasureText(*face, px, s);
        // Without a font the width is estimated from the byte count, so a character of several
        // bytes counts several times.
        return {static_cast<float>(s.size()) * px * 0.55f, px * 1.2f};
    };
    std::vector<std::string> paragraphs;
    // Empty pieces are kept: "a\n" gives "a" and "", and an empty text gives one empty paragraph.
    // Every layout therefore has at least one line before any cut.
    for (size_t start = 0;;) {
        const size_t nl = text.find('\n', start);
        paragraphs.push_back(text.substr(start, nl == std::string::npos ? std::string::npos : nl - start));
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    const bool wraps = overflow != Overflow::ResizeFreely;
    const float maxWidth = wraps ? std::max(1.0f, size.x) : std::numeric_limits<float>::infinity();

    // The lines at one font size, and whether they fit the label.
    auto layAt = [&](int px, bool& fits) {
        Laid out;
        out.fontSize = px;
        out.lineHeight = measure("Ag", px).y;
        bool tooWide = false;
        for (const std::string& para : paragraphs) {
            std::string line;
            for (const std::string& tok : Tokens(para)) {
                const std::string candidate = line + tok;
                // Trailing spaces are left out of the measurement, so a space at the wrap point
                // cannot push its word down. The check for an empty line lets an overlong token
                // take a line of its own without an empty one before it.
                if (!line.empty() && measure(TrimRight(candidate), px).x > maxWidth) {
                    out.lines.push_back(TrimRight(line));
                    line = tok;
                } else {
                    line = candidate;
                }
                // Only a token that is too wide by itself gets here. It counts as not fitting even
                // when the height is fine, so shrinking goes on until the word fits across.
                if (measure(TrimRight(line), px).x > maxWidth) tooWide = true;
            }
            out.lines.push_back(TrimRight(line));
        }
        // Gaps lie only between lines: 3 lines of 38 with a spacing of 4 take 122. The line count
        // is at least 1, so the unsigned subtraction cannot wrap.
        const float height = out.lines.size() * out.lineHeight + (out.lines.size() - 1) * spacingY;
        fits = !tooWide && height <= size.y + 0.5f && (maxLines <= 0 || static_cast<int>(out.lines.size()) <= maxLines);
        return out;
    };
    const int largest = std::max(1, fontSize);
    bool fits = false;
    Laid result = layAt(largest, fits);
    if (overflow == Overflow::ShrinkContent && !fits) {
        // The largest size that fits, by halving the range (text only grows with its size).
        const int smallest = std::max(1, std::min(minFontSize, largest));
        // The largest size has already failed, so the search ends one below it. From 12 to 31 it
        // tries 21 first, then 26 if that fits or 16 if it does not.
        int lo = smallest, hi = largest - 1, best = 0;
        while (lo <= hi) {
            const int mid = lo + (hi - lo) / 2;
            bool midFits = false;
            Laid tried = layAt(mid, midFits);
            if (midFits) {
                best = mid;
                result = std::move(tried);
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        // Nothing fitted, or the range was empty because the minimum is not below the font size.
        // The smallest size is used even if it overflows.
        if (best == 0) result = layAt(smallest, fits);
    }
    if (maxLines > 0 && static_cast<int>(result.lines.size()) > maxLines) result.lines.resize(maxLines);
    if (overflow == Overflow::ClampContent && result.lineHeight > 0) {
        // Lines that fit the height; lines overlapping (a step of 0 or less) all fit.
        const float step = result.lineHeight + spacingY;
        // Adding one spacing to the height makes up for the last line having no gap after it. A
        // height of 100 with lines of 30 and a spacing of 5 gives 105.5 / 35, so 3 lines stay.
        const float room = step > 0 ? (size.y + spacingY + 0.5f) / step : std::numeric_limits<float>::infinity();
        if (room < static_cast<float>(result.lines.size()))
            result.lines.resize(room < 1.0f ? 1 : static_cast<size_t>(room));
    }
    float widest = 0;
    for (const std::string& l : result.lines) {
        // Measured after the cuts, so widths match the remaining lines one to one and dropped
        // lines do not widen the printed size.
        result.widths.push_back(measure(l, result.fontSize).x);
        widest = std::max(widest, result.widths.back());
    }
    const float n = static_cast<float>(result.lines.size());
    result.printed = {widest, n * result.lineHeight + std::max(0.0f, n - 1) * spacingY};
    if (overflow == Overflow::ResizeFreely) size = result.printed;
    if (overflow == Overflow::ResizeHeight) size.y = result.printed.y;
    // The size may have changed above; key the cache on what the next call will see.
    result.key = LayoutKey();
    layout_ = std::move(result);
    return layout_;
}

void UILabel::OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) {
    if (text.empty()) return;
    auto face = Resources::LoadFont(font);
    if (!face) return;
    const Laid& l = Layout();
    // The object's scale shrinks or grows the printed text too.
    const float scale = size.y > 0 ? canvasRect.h / size.y : 1.0f;
    TextStyle style;
    style.size = std::max(1, static_cast<int>(std::lround(l.fontSize * scale)));
    style.color = tint;
    Color fx = effectColor;
    fx.a *= tint.a;
    if (effect == Effect::Outline) {
        style.outline = std::max(1, static_cast<int>(std::lround(effectDistance.x * scale)));
        style.outlineColor = fx;
    } else if (effect == Effect::Shadow) {
        style.shadowOffset = effectDistance * scale;
        style.shadowColor = fx;
    }
    const float lineH = l.lineHeight * scale, gap = spacingY * scale;
    // One gap fewer than there are lines; for 3 lines this is 3 gaps minus 1.
    const float blockH = l.lines.size() * lineH + std::max<size_t>(l.lines.size(), 1) * gap - gap;
    float y = canvasRect.y;
    if (verticalAlignment == VerticalAlignment::Middle) y += (canvasRect.h - blockH) * 0.5f;
    if (verticalAlignment == VerticalAlignment::Bottom) y += canvasRect.h - blockH;
    // The step down sits in the loop header so that a skipped empty line still takes up its
    // height.
    for (size_t i = 0; i < l.lines.size(); ++i, y += lineH + gap) {
        if (l.lines[i].empty()) continue;
        const float w = l.widths[i] * scale;
        float x = canvasRect.x;
        if (alignment == Alignment::Center) x += (canvasRect.w - w) * 0.5f;
        if (alignment == Alignment::Right) x += canvasRect.w - w;
        context.backend.DrawText(*face, l.lines[i], {x, y}, style);
    }
}

#pragma once
// A text label: font face and size, colour, an outline or shadow effect, alignment, word wrapping
// inside `size` (between words, and between any two CJK characters), and what to do when the text
// does not fit (`overflow`).
#include <string>
#include <vector>

#include "engine/ui/UIWidget.h"

class UILabel : public UIWidget {
public:
    enum class Effect { None, Shadow, Outline };
    enum class Alignment { Left, Center, Right };
    enum class VerticalAlignment { Top, Middle, Bottom };
    enum class Overflow {
        ShrinkContent,  // smaller font until it fits (never below minFontSize)
        ClampContent,   // lines past the height are dropped
        ResizeFreely,   // one line per paragraph; the size follows the text
        ResizeHeight,   // wraps to the width; the height follows the text
    };

    std::string text;
    std::string font = "regular";           // "regular", "bold" or a content path
    int fontSize = 32;                      // canvas units
    int minFontSize = 12;
    Effect effect = Effect::None;
    Color effectColor = Color::Black();
    Vec2 effectDistance{2.0f, 2.0f};        // shadow offset (x right, y down); outline uses x
    Alignment alignment = Alignment::Center;
    VerticalAlignment verticalAlignment = VerticalAlignment::Middle;
    Overflow overflow = Overflow::ShrinkContent;
    int maxLines = 0;                       // 0: no limit
    float spacingY = 0.0f;                  // extra gap between lines

    void SetText(const std::string& value) { text = value; }
    // The lines and font size as they will be drawn.
    const std::vector<std::string>& lines() { return Layout().lines; }
    int printedFontSize() { return Layout().fontSize; }
    Vec2 printedSize() { return Layout().printed; }

protected:
    void OnDraw(RenderContext& context, const Rect& canvasRect, Color tint) override;

private:
    struct Laid {
        std::string key;
        std::vector<std::string> lines;
        std::vector<float> widths;
        int fontSize = 0;
        float lineHeight = 0;
        Vec2 printed{};
    };
    const Laid& Layout();
    std::string LayoutKey() const;
    Laid layout_;
};

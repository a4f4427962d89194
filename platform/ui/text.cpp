/*
 * Breaks a string into lines and adds one quad per visible glyph. The setters mark the graphic
 * dirty; BuildMesh then has Layout fill lines_ with byte ranges and widths, and AddGlyphs turns
 * these into quads, once for the outline if it shows and once for the ink. Both passes read the
 * same lines_, so Layout has to run first.
 */
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/ui/font.h"
#include "platform/ui/ui_mesh_builder.h"
#include "platform/ui/ui_module.h"

namespace canopy {

CANOPY_REGISTER_ENUM(TextAnchor, {"UpperLeft", TextAnchor::UpperLeft},
                     {"UpperCenter", TextAnchor::UpperCenter}, {"UpperRight", TextAnchor::UpperRight},
                     {"MiddleLeft", TextAnchor::MiddleLeft}, {"MiddleCenter", TextAnchor::MiddleCenter},
                     {"MiddleRight", TextAnchor::MiddleRight}, {"LowerLeft", TextAnchor::LowerLeft},
                     {"LowerCenter", TextAnchor::LowerCenter}, {"LowerRight", TextAnchor::LowerRight});

CANOPY_REGISTER_TYPE(Text, "Text") {
    type.Base<Graphic>();
    type.Property("text", &Text::text, &Text::SetText);
    type.Property("fontSize", &Text::fontSize, &Text::SetFontSize);
    type.Property("alignment", &Text::alignment, &Text::SetAlignment);
    type.Property("wrap", &Text::wrap, &Text::SetWrap);
    type.Property("outlineColor", &Text::outlineColor, &Text::SetOutlineColor);
}

void Text::SetText(std::string text) {
    if (text != text_) {
        text_ = std::move(text);
        MarkDirty();
    }
}

void Text::AssignText(std::string_view text) {
    // Comparing first means that assigning the same text repeatedly neither copies it nor asks for
    // a new mesh.
    if (text != text_) {
        text_.assign(text);
        MarkDirty();
    }
}

void Text::SetFontSize(float size) {
    // The order of the arguments matters: with 0 first, std::max also turns NaN into 0.
    fontSize_ = std::max(0.0f, size);
    MarkDirty();
}

void Text::SetAlignment(TextAnchor a) {
    alignment_ = a;
    MarkDirty();
}

void Text::SetWrap(bool value) {
    wrap_ = value;
    MarkDirty();
}

void Text::SetOutlineColor(Color c) {
    outlineColor_ = c;
    MarkDirty();
}

// Lines are half-open byte ranges into text_ that leave out the newline or the space they broke
// at. There is at least one line, and a final newline adds an empty one: "abc" plus a newline
// gives 0..3 and 4..4.
void Text::Layout(const Font& font, float width, std::vector<Line>& out) const {
    out.clear();
    const std::string_view s = text_;
    Line line;
    float pen = 0.0f;
    // The last break opportunity on this line: the byte after a space, and the width before it.
    std::size_t breakAt = std::string_view::npos;
    float widthAtBreak = 0.0f;
    std::size_t i = 0;
    while (i < s.size()) {
        // NextCodePoint moves i past the character, so its first byte is kept here; breaking at it
        // never splits a multi-byte character.
        const std::size_t at = i;
        const char32_t c = Font::NextCodePoint(s, i);
        if (c == U'\n') {
            line.end = at;
            line.width = pen;
            out.push_back(line);
            line = Line{i, i, 0.0f};
            pen = 0.0f;
            breakAt = std::string_view::npos;
            continue;
        }
        const float advance = font.Advance(c, fontSize_);
        // A space never forces a break, so it may hang over the edge. Requiring a character
        // already on the line gives each line at least one, even when the width is smaller than a
        // glyph.
        if (wrap_ && c != U' ' && pen + advance > width && at > line.begin) {
            if (breakAt != std::string_view::npos) {
                // With advances of 10 and width 45, "ab cd" overflows at d: breakAt is 3, so the
                // first line is 0..2 with width 20, and the next starts at c with the pen at 10.
                line.end = breakAt - 1;  // drop the space
                line.width = widthAtBreak;
                out.push_back(line);
                // Re-measure the word carried to the next line.
                line = Line{breakAt, breakAt, 0.0f};
                pen = 0.0f;
                for (std::size_t k = breakAt; k < at;) {
                    pen += font.Advance(Font::NextCodePoint(s, k), fontSize_);
                }
            } else {
                // One word wider than the line: break inside it.
                line.end = at;
                line.width = pen;
                out.push_back(line);
                line = Line{at, at, 0.0f};
                pen = 0.0f;
            }
            // The old break lies before the new line's start, and the carried word holds no space,
            // so there is nowhere to break yet.
            breakAt = std::string_view::npos;
        }
        pen += advance;
        if (c == U' ') {
            breakAt = i;
            widthAtBreak = pen - advance;
        }
    }
    line.end = s.size();
    line.width = pen;
    out.push_back(line);
}

void Text::BuildMesh(UiMeshBuilder& builder, float alpha) const {
    const RectTransform* rt = rectTransform();
    UiModule* ui = UiModule::Find();
    if (!rt || !ui || text_.empty()) {
        return;
    }
    const Font& font = ui->font();
    if (!font.loaded()) {
        return;
    }
    Layout(font, rt->rect().width, lines_);
    builder.SetTexture(font.atlas());
    // Every outline first: a letter's outline must not cover its neighbour's ink.
    if (outlineColor_.a > 0.0f) {
        Color o = outlineColor_;
        // The text's own alpha counts too, so the outline fades with the ink: 0.5 for the text and
        // 0.5 passed in leave a quarter of the outline's alpha.
        o.a *= alpha * color().a;
        AddGlyphs(builder, font, o, true);
    }
    Color c = color();
    c.a *= alpha;
    AddGlyphs(builder, font, c, false);
}

void Text::AddGlyphs(UiMeshBuilder& builder, const Font& font, Color color, bool outline) const {
    const Rect r = rectTransform()->rect();
    // The arithmetic needs the anchors numbered row by row, three to a row: 5 gives column 2 and
    // row 1, right and middle.
    const int a = static_cast<int>(alignment_);
    const int column = a % 3;  // 0 left, 1 centre, 2 right
    const int row = a / 3;     // 0 upper, 1 middle, 2 lower
    const float lineHeight = font.LineHeight(fontSize_);
    const float block = lineHeight * static_cast<float>(lines_.size());
    // Y grows upwards, so the block hangs down from top. Three lines of height 20 start 30 above
    // the centre when in the middle, or 60 above the bottom edge when lower.
    const float top = row == 0 ? r.yMax() : row == 1 ? r.center().y + block * 0.5f : r.yMin() + block;
    const float k = fontSize_ / Font::kBakedSize;
    const float margin = outline ? Font::kOutlineMargin * k : 0.0f;
    const std::string_view s = text_;
    for (std::size_t n = 0; n < lines_.size(); ++n) {
        const Line& line = lines_[n];
        const float baseline = top - font.Ascent(fontSize_) - lineHeight * static_cast<float>(n);
        float pen = column == 0   ? r.xMin()
                    : column == 1 ? r.center().x - line.width * 0.5f
                                  : r.xMax() - line.width;
        for (std::size_t i = line.begin; i < line.end;) {
            const Font::Glyph& g = font.GlyphFor(Font::NextCodePoint(s, i));
            // A glyph without area adds no quad but still moves the pen.
            if (g.width > 0.0f && g.height > 0.0f) {
                const float x = pen + g.xOffset * k;
                const float yTop = baseline + g.yTop * k;
                // The margin widens the quad on all four sides without touching the pen, so the
                // outline stays centred on its letter.
                builder.AddQuad(Rect(x - margin, yTop - g.height * k - margin, g.width * k + 2.0f * margin,
                                     g.height * k + 2.0f * margin),
                                outline ? g.outlineUv : g.uv, color);
            }
            // This step must agree with font.Advance, which Layout used for line.width, or centred
            // and right-aligned lines would sit off their place.
            pen += g.advance * k;
        }
    }
}

}  // namespace canopy

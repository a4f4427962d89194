#pragma once
// Text: a label. Lays its string out in its rectangle from the font's metrics: lines broken at
// '\n' and, when wrapping, between words that would cross the right edge; each line aligned left,
// centre or right, the block aligned to the top, middle or bottom. Under the letters it draws an
// outline in its own colour (dark by default, for light text over a bright world); an outline
// colour with zero alpha draws none.

#include <string>
#include <string_view>
#include <vector>

#include "platform/content/serializable.h"
#include "platform/math/color.h"
#include "platform/ui/graphic.h"

namespace canopy {

class Font;

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

class Text : public Graphic {
public:
    [[nodiscard]] const std::string& text() const { return text_; }
    void SetText(std::string text);
    // The same, copied into the text's own buffer: no allocation once it has held as long a text.
    void AssignText(std::string_view text);
    // Makes room for a text of `bytes`, for one that AssignText will be given later.
    void ReserveText(std::size_t bytes) { text_.reserve(bytes); }
    [[nodiscard]] float fontSize() const { return fontSize_; }
    void SetFontSize(float size);
    [[nodiscard]] TextAnchor alignment() const { return alignment_; }
    void SetAlignment(TextAnchor a);
    [[nodiscard]] bool wrap() const { return wrap_; }
    void SetWrap(bool value);
    [[nodiscard]] Color outlineColor() const { return outlineColor_; }
    void SetOutlineColor(Color c);

    // The lines as laid out in the current rectangle: [first byte, end byte) and width in units.
    struct Line {
        std::size_t begin = 0;
        std::size_t end = 0;
        float width = 0.0f;
    };
    // Lays the text out for a given width (the rectangle's when drawing); lines go to `out`.
    void Layout(const Font& font, float width, std::vector<Line>& out) const;

    void BuildMesh(UiMeshBuilder& builder, float alpha) const override;

private:
    // One quad per inked glyph: the glyph itself, or its grown copy for the outline.
    void AddGlyphs(UiMeshBuilder& builder, const Font& font, Color color, bool outline) const;

    CANOPY_SERIALIZABLE(Text);
    std::string text_;
    float fontSize_ = 36.0f;
    TextAnchor alignment_ = TextAnchor::UpperLeft;
    bool wrap_ = true;
    Color outlineColor_{0.05f, 0.07f, 0.12f, 1.0f};
    mutable std::vector<Line> lines_;  // reused between builds
};

}  // namespace canopy

/*
 * Stores a rectangle as a corner and a size, and answers edge, containment and overlap questions
 * from them. Sizes may be negative: the edge accessors sort the two sides, and Contains and
 * Overlaps go through those accessors, so they work for flipped rectangles too.
 */
#pragma once

#include "platform/math/vector2.h"

namespace canopy {

// An axis-aligned rectangle given by its lower-left corner and its size.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size)
        : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    [[nodiscard]] constexpr Vector2 position() const { return {x, y}; }
    [[nodiscard]] constexpr Vector2 size() const { return {width, height}; }
    // Needs no sorting, as half of a negative size still leads to the middle.
    [[nodiscard]] constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    [[nodiscard]] constexpr Vector2 min() const { return {xMin(), yMin()}; }
    [[nodiscard]] constexpr Vector2 max() const { return {xMax(), yMax()}; }
    // With x = 5 and width = -3 the edges are xMin = 2 and xMax = 5.
    [[nodiscard]] constexpr float xMin() const { return width >= 0 ? x : x + width; }
    [[nodiscard]] constexpr float yMin() const { return height >= 0 ? y : y + height; }
    [[nodiscard]] constexpr float xMax() const { return width >= 0 ? x + width : x; }
    [[nodiscard]] constexpr float yMax() const { return height >= 0 ? y + height : y; }
    void SetPosition(Vector2 p) { x = p.x, y = p.y; }
    void SetSize(Vector2 s) { width = s.x, height = s.y; }
    void SetCenter(Vector2 c) { x = c.x - width * 0.5f, y = c.y - height * 0.5f; }

    [[nodiscard]] constexpr bool Contains(Vector2 p) const {
        // The low edges belong to the rectangle and the high ones do not, so a point on the border
        // shared by two neighbours is in just one.
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    [[nodiscard]] constexpr bool Overlaps(const Rect& o) const {
        // Strict comparisons: rectangles that only touch along an edge do not overlap.
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

}  // namespace canopy

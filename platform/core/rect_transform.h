#pragma once
// RectTransform: a transform for user-interface content, placed by anchors inside its parent's
// rectangle. The anchored position and size delta are the stored state; the local position and the
// rectangle derive from them and from the parent's rectangle.

#include "platform/core/transform.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"

namespace canopy {

class RectTransform final : public Transform {
public:
    RectTransform();

    [[nodiscard]] Vector2 anchorMin() const { return anchorMin_; }
    void SetAnchorMin(Vector2 v);
    [[nodiscard]] Vector2 anchorMax() const { return anchorMax_; }
    void SetAnchorMax(Vector2 v);
    [[nodiscard]] Vector2 anchoredPosition() const { return anchoredPosition_; }
    void SetAnchoredPosition(Vector2 v);
    [[nodiscard]] Vector2 sizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vector2 v);
    [[nodiscard]] Vector2 pivot() const { return pivot_; }
    void SetPivot(Vector2 v);
    // Lower-left corner relative to the lower-left anchor, and upper-right to the upper-right one.
    [[nodiscard]] Vector2 offsetMin() const;
    void SetOffsetMin(Vector2 v);
    [[nodiscard]] Vector2 offsetMax() const;
    void SetOffsetMax(Vector2 v);
    // The rectangle in local space: its position is the lower-left corner relative to the pivot.
    // Without a rect-transform parent the parent's rectangle is empty, so the size is sizeDelta.
    [[nodiscard]] Rect rect() const;

protected:
    void OnLocalPositionSet() override;
    void OnParentChanged() override { Relayout(); }

private:
    // Recomputes the local position from anchors and the parent's rectangle, here and below.
    void Relayout();
    [[nodiscard]] Rect ParentRect() const;
    [[nodiscard]] Vector2 AnchorReference() const;

    Vector2 anchorMin_{0.5f, 0.5f};
    Vector2 anchorMax_{0.5f, 0.5f};
    Vector2 anchoredPosition_{};
    Vector2 sizeDelta_{100.0f, 100.0f};
    Vector2 pivot_{0.5f, 0.5f};
};

}  // namespace canopy

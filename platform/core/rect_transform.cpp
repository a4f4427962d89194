/*
 * Derives a rectangle's size and local position from its anchors and its parent's rectangle. Each
 * setter stores its value and ends in Relayout, which goes on to the rect children, since their
 * anchors depend on this size. OnLocalPositionSet goes the other way and turns a given position
 * into the anchored one.
 */
#include "platform/core/rect_transform.h"

#include "platform/core/scene_object.h"

namespace canopy {

RectTransform::RectTransform() {
    // ParentRect's static_cast relies on this flag.
    isRect_ = true;
}

Rect RectTransform::ParentRect() const {
    if (const Transform* p = parent(); p && p->isRect_) {
        return static_cast<const RectTransform*>(p)->rect();
    }
    return {};
}

Vector2 RectTransform::AnchorReference() const {
    const Rect pr = ParentRect();
    // With anchors 0 and 1, pivot 0.25 and a parent spanning -100 to 100, the reference is -100 +
    // 0.25 * 200 = -50.
    const Vector2 anchor = anchorMin_ + Vector2::Scale(anchorMax_ - anchorMin_, pivot_);
    return pr.position() + Vector2::Scale(anchor, pr.size());
}

Rect RectTransform::rect() const {
    const Rect pr = ParentRect();
    // Anchors 0 and 1 in a parent 200 wide with sizeDelta -20 give a width of 180.
    const Vector2 size = Vector2::Scale(pr.size(), anchorMax_ - anchorMin_) + sizeDelta_;
    return Rect(-Vector2::Scale(pivot_, size), size);
}

void RectTransform::Relayout() {
    const Vector2 xy = AnchorReference() + anchoredPosition_;
    Vector3 p = localPosition();
    p.x = xy.x;
    p.y = xy.y;
    // Straight to the base: setting the position through the public path would write the
    // anchored position back.
    Transform::localPosition_ = p;
    Invalidate();
    for (const auto& child : sceneObject().children()) {
        if (RectTransform* r = child->rectTransform()) {
            r->Relayout();
        }
    }
}

void RectTransform::OnLocalPositionSet() {
    const Vector3 p = localPosition();
    anchoredPosition_ = Vector2{p.x, p.y} - AnchorReference();
}

void RectTransform::SetAnchorMin(Vector2 v) {
    anchorMin_ = v;
    Relayout();
}

void RectTransform::SetAnchorMax(Vector2 v) {
    anchorMax_ = v;
    Relayout();
}

void RectTransform::SetAnchoredPosition(Vector2 v) {
    anchoredPosition_ = v;
    Relayout();
}

void RectTransform::SetSizeDelta(Vector2 v) {
    sizeDelta_ = v;
    Relayout();
}

void RectTransform::SetPivot(Vector2 v) {
    pivot_ = v;
    Relayout();
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition_ - Vector2::Scale(sizeDelta_, pivot_);
}

Vector2 RectTransform::offsetMax() const {
    return anchoredPosition_ + Vector2::Scale(sizeDelta_, Vector2::one() - pivot_);
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Moves one corner and keeps the other: with size 100, pivot 0.5 and anchored position 0,
    // going from -50 to -40 gives size 90 and position 5, so offsetMax stays 50.
    const Vector2 offset = v - offsetMin();
    sizeDelta_ -= offset;
    anchoredPosition_ += Vector2::Scale(offset, Vector2::one() - pivot_);
    Relayout();
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta_ += offset;
    anchoredPosition_ += Vector2::Scale(offset, pivot_);
    Relayout();
}

}  // namespace canopy

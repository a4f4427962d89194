/*
 * Fits a UI rectangle to the part of its parent that lies inside the screen's safe area,
 * optionally above a strip kept for ads. Enabling, a change of dimensions or a new ads height only
 * sets a flag; the next LateUpdate refits once, however many requests came in, and raises the
 * shared event. The list of enabled areas lets an ads change reach them.
 */
#include "quorvel_tools/menus/utils/safe_area.h"

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"

namespace QuorvelTools::Menus::Utils {

CANOPY_REGISTER_TYPE(SafeArea, "SafeArea") {
    type.Field("usingAdsHeight", &SafeArea::usingAdsHeight);
}

canopy::Event<>& SafeArea::OnSafeAreaChanged() {
    static canopy::Event<> event;
    return event;
}

void SafeArea::AdsHeightChanged(float _adsHeight) {
    adsHeight = _adsHeight;
    for (const canopy::Ref<SafeArea>& ref : safeAreas) {
        if (SafeArea* s = ref.Get()) {
            s->updateRectThisFrame = true;
        }
    }
}

void SafeArea::OnEnable() {
    UIBehaviour::OnEnable();
    // Instances of an engine that has gone are dead entries: drop them as we go.
    std::erase_if(safeAreas, [this](const canopy::Ref<SafeArea>& r) { return !r || r.Get() == this; });
    safeAreas.emplace_back(this);
    // AdsHeightChanged flags listed areas only, so an area enabled later must ask for its own fit.
    updateRectThisFrame = true;
}

void SafeArea::OnDisable() {
    UIBehaviour::OnDisable();
    std::erase_if(safeAreas, [this](const canopy::Ref<SafeArea>& r) { return !r || r.Get() == this; });
}

void SafeArea::OnDestroy() {
    UIBehaviour::OnDestroy();
    destroyed = true;
}

void SafeArea::OnRectTransformDimensionsChange() {
    UIBehaviour::OnRectTransformDimensionsChange();
    updateRectThisFrame = true;
}

void SafeArea::LateUpdate() {
    if (!updateRectThisFrame) {
        return;
    }
    // Cleared before the work, so a request made by a listener of the event stands until the next
    // LateUpdate.
    updateRectThisFrame = false;
    UpdateRect();
    OnSafeAreaChanged().Invoke();
}

canopy::Rect SafeArea::GetScreenSafeAreaRelative(canopy::Vector2 _size) const {
    canopy::Rect s = canopy::Screen::safeArea();
    // Raises the lower edge and keeps the top: with an ads height of 100 on a 1000 by 2000 screen
    // that is wholly safe, a parent of 500 by 1000 gives (0, 50, 500, 950).
    if (usingAdsHeight) {
        s.height -= adsHeight;
        s.y += adsHeight;
    }
    const float w = static_cast<float>(canopy::Screen::width());
    const float h = static_cast<float>(canopy::Screen::height());
    // Without a screen size the division below has no meaning, so the whole parent is used.
    if (w <= 0.0f || h <= 0.0f) {
        return {0.0f, 0.0f, _size.x, _size.y};
    }
    return {_size.x * s.x / w, _size.y * s.y / h, _size.x * s.width / w, _size.y * s.height / h};
}

void SafeArea::UpdateRect() {
    if (destroyed) {
        return;
    }
    // Looked up at the first fit, and again once either reference is dead.
    if (!rectTransform || !parentRectTransform) {
        rectTransform = canopy::Ref<canopy::RectTransform>(sceneObject().rectTransform());
        canopy::SceneObject* parent = sceneObject().parentObject();
        parentRectTransform = canopy::Ref<canopy::RectTransform>(parent ? parent->rectTransform() : nullptr);
    }
    canopy::RectTransform* rect = rectTransform.Get();
    canopy::RectTransform* parent = parentRectTransform.Get();
    if (!rect || !parent) {
        // Reported once per instance; otherwise each later request would log it again.
        if (!reported_) {
            reported_ = true;
            canopy::Log::Error(
                "[Menus] The SafeArea on \"{}\" must sit on a UI rectangle directly under another "
                "UI rectangle; it cannot fit itself",
                name());
        }
        return;
    }
    const canopy::Vector2 p = parent->rect().size();
    const canopy::Rect r = GetScreenSafeAreaRelative(p);
    rect->SetOffsetMin({r.x, r.y});
    // The delta is relative to the parent: 950 high in a parent of 1000 gives -50.
    rect->SetSizeDelta({r.width - p.x, r.height - p.y});
    AcceptDimensions();
}

}  // namespace QuorvelTools::Menus::Utils

#pragma once
// Canvas: the root of a piece of user interface, drawn over the scene in screen space. Its own UI
// rectangle is fitted to the screen each frame (through the canvas scaler on the same object, when
// there is one), so everything below lays out in the canvas's reference units while the draw list
// and the raycaster work in screen pixels.
//
// Canvases are drawn in sorting order (higher on top), ties in the order they were enabled. A
// canvas below another canvas is part of that one: only root canvases are fitted and drawn.

#include <cstdint>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/math/matrix4x4.h"

namespace canopy {

class RectTransform;

class Canvas : public Behaviour {
public:
    [[nodiscard]] int sortingOrder() const { return sortingOrder_; }
    void SetSortingOrder(int order);
    // Screen pixels per canvas unit.
    [[nodiscard]] float scaleFactor() const { return scaleFactor_; }
    // A canvas below another canvas is part of it unless it overrides sorting: then it is drawn,
    // sorted and fitted on its own, as the input blocker over every menu is.
    [[nodiscard]] bool overrideSorting() const { return overrideSorting_; }
    void SetOverrideSorting(bool value);
    [[nodiscard]] bool isRootCanvas() const;

    // Fits the canvas rectangle to the screen; the UI does it every frame.
    void Fit();
    // Canvas units to screen pixels.
    [[nodiscard]] const Matrix4x4& canvasToScreen() const { return canvasToScreen_; }

    [[nodiscard]] std::uint64_t enableIndex() const { return enableIndex_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CANOPY_SERIALIZABLE(Canvas);
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    Matrix4x4 canvasToScreen_{};
    std::uint64_t enableIndex_ = 0;
};

}  // namespace canopy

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
#include "platform/core/ref.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/vector2.h"

namespace canopy {

class CanvasScaler;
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

    // Fits the canvas rectangle to the screen; the UI does it every frame. With the screen, the
    // scaler's settings and the rectangle as they were at the last fit, it only compares them.
    void Fit();
    // A scaler was added to this object: the next fit looks for the scaler again.
    void ForgetScaler() { scalerKnown_ = false; }
    // Canvas units to screen pixels.
    [[nodiscard]] const Matrix4x4& canvasToScreen() const { return canvasToScreen_; }

    [[nodiscard]] std::uint64_t enableIndex() const { return enableIndex_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    CANOPY_SERIALIZABLE(Canvas);
    // What the last fit was worked out from: equal inputs give the same scale and placement.
    struct FitInputs {
        int width = -1;
        int height = -1;
        const CanvasScaler* scaler = nullptr;  // enabled, else nullptr
        int mode = 0;
        Vector2 referenceResolution{};
        float match = 0.0f;
        float factor = 0.0f;
        bool operator==(const FitInputs&) const = default;
    };
    [[nodiscard]] const CanvasScaler* Scaler();

    Ref<CanvasScaler> scaler_;  // the first scaler on this object, kept rather than looked up each fit
    bool scalerKnown_ = false;
    FitInputs fitted_{};
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    Matrix4x4 canvasToScreen_{};
    std::uint64_t enableIndex_ = 0;
};

}  // namespace canopy

#pragma once
// UIBehaviour: a component on a UI rectangle that hears when the rectangle's size changes. The UI
// compares the size of every enabled one once a frame, after the frame routines and before
// LateUpdate, so a refit in LateUpdate sees the frame's layout.

#include "platform/core/behaviour.h"
#include "platform/math/vector2.h"

namespace canopy {

class UIBehaviour : public Behaviour {
public:
    // Called by the UI when the size of this object's rectangle differs from the last one seen.
    void CheckDimensions();

protected:
    void OnEnable() override;
    void OnDisable() override;
    virtual void OnRectTransformDimensionsChange() {}
    // Takes the rectangle's present size as seen, so a component's own resize is not reported back
    // to it.
    void AcceptDimensions();

private:
    Vector2 lastSize_{-1.0f, -1.0f};
};

}  // namespace canopy

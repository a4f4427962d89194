#pragma once
// GraphicRaycaster: on a canvas, lets the canvas's graphics catch pointers. A canvas without one
// is drawn but never hit.

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"

namespace canopy {

class GraphicRaycaster : public Behaviour {
protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    CANOPY_SERIALIZABLE(GraphicRaycaster);
};

}  // namespace canopy

#pragma once

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "platform/ui/canvas_group.h"

namespace QuorvelTools::Menus {

/// The part of a menu that transitions animate: its UI rectangle (moved), its group (faded)
/// and the transform of the object that carries the Body (scaled).
class Body : public canopy::Behaviour {
public:
    /// The rectangle that the move transitions drive and the canvas group that the fades drive, editor-set;
    /// either may be empty for transitions that do not use it.
    ///@{
    [[nodiscard]] canopy::RectTransform* RectTransform() const { return rectTransform.Get(); }
    [[nodiscard]] canopy::CanvasGroup* CanvasGroup() const { return canvasGroup.Get(); }

    canopy::Ref<canopy::RectTransform> rectTransform;
    canopy::Ref<canopy::CanvasGroup> canvasGroup;
    ///@}

private:
    CANOPY_SERIALIZABLE(Body);
};

}  // namespace QuorvelTools::Menus

#pragma once

#include <vector>

#include "platform/content/serializable.h"
#include "platform/core/event.h"
#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "platform/math/rect.h"
#include "platform/math/vector2.h"
#include "platform/ui/ui_behaviour.h"

namespace QuorvelTools::Menus::Utils {

/// Keeps its own UI rectangle inside the screen's safe area (free of notches, rounded
/// corners and system bars), less a strip at the bottom for an advertising banner, scaled from
/// screen pixels into its parent's units. It refits at the end of a frame (LateUpdate) after it is
/// enabled, after its rectangle's size changes and after every banner height change. The fit is
/// exact with anchors spanning the parent and the pivot at the lower-left corner.
class SafeArea : public canopy::UIBehaviour {
public:
    /// The banner height in screen pixels; every enabled instance refits at the end of the frame.
    static void AdsHeightChanged(float _adsHeight);
    /// Raised after each instance's refit.
    static canopy::Event<>& OnSafeAreaChanged();
    /// The banner height in screen pixels, and the enabled instances.
    ///@{
    [[nodiscard]] static float AdsHeight() { return adsHeight; }
    [[nodiscard]] static const std::vector<canopy::Ref<SafeArea>>& SafeAreas() { return safeAreas; }
    ///@}

    /// Editor-set: leave the banner's strip free at the bottom.
    bool usingAdsHeight = true;

protected:
    /// Engine hooks: the instance joins the list when enabled, leaves it when disabled, and refits in
    /// LateUpdate after it is enabled or resized.
    ///@{
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectTransformDimensionsChange() override;
    void LateUpdate() override;
    ///@}

private:
    CANOPY_SERIALIZABLE(SafeArea);
    [[nodiscard]] canopy::Rect GetScreenSafeAreaRelative(canopy::Vector2 _size) const;
    void UpdateRect();

    static inline std::vector<canopy::Ref<SafeArea>> safeAreas;
    static inline float adsHeight = 0.0f;

    bool destroyed = false;
    bool updateRectThisFrame = false;
    canopy::Ref<canopy::RectTransform> rectTransform;
    canopy::Ref<canopy::RectTransform> parentRectTransform;
    bool reported_ = false;  // the "cannot refit" error is given once
};

}  // namespace QuorvelTools::Menus::Utils

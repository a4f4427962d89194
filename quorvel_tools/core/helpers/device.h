#pragma once

#include "platform/core/event.h"
#include "quorvel_tools/core/design_patterns/singleton_auto_initialize.h"

namespace QuorvelTools::Core::Helpers {

/// Facts about the device screen: its aspect ratio (watched every frame, with an event when it
/// changes), density and size.
class Device : public DesignPatterns::SingletonAutoInitialize<Device> {
public:
    QUORVEL_SCRIPT_EXECUTION_ORDER(-1100)

    static constexpr float minTabletDiagonal = 6.5f;  ///< inches
    static constexpr float inchToCm = 2.54f;
    static constexpr float fallbackDpi = 160.0f;  ///< when the platform reports no density
    /// The engine draws at the screen's own density, so its fixed-density scaling factor is 1.
    static constexpr float fixedDpiFactor = 1.0f;

    /// Screen width / height; 0 while the screen has no height.
    [[nodiscard]] static float Ratio() { return ratio; }
    /// Screen width / the main display's native width.
    [[nodiscard]] static float ResolutionDownScale();
    [[nodiscard]] static float ResolutionDpi();
    [[nodiscard]] static float PxPerCm() { return ResolutionDpi() / inchToCm; }
    [[nodiscard]] static float FixedTargetDpi() { return ResolutionDpi() / fixedDpiFactor; }
    /// In pixels.
    [[nodiscard]] static float DeviceDiagonal();
    /// A screen whose diagonal is shorter than minTabletDiagonal inches.
    [[nodiscard]] static bool IsPhone();
    [[nodiscard]] static bool IsTablet() { return !IsPhone(); }

    static inline float ratio = 0.0f;
    static inline float b_ratio = 0.0f;
    static inline canopy::Event<> OnRatioChanged;

protected:
    void Awake() override;
    void Update() override;

private:
    [[nodiscard]] static float ScreenRatio();
};

}  // namespace QuorvelTools::Core::Helpers

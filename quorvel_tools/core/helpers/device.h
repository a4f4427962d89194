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
    /// Centimetres per inch.
    static constexpr float inchToCm = 2.54f;
    static constexpr float fallbackDpi = 160.0f;  ///< when the platform reports no density
    /// The engine draws at the screen's own density, so its fixed-density scaling factor is 1.
    static constexpr float fixedDpiFactor = 1.0f;

    /// Screen width / height; 0 while the screen has no height.
    [[nodiscard]] static float Ratio() { return ratio; }
    /// Screen width / the main display's native width.
    [[nodiscard]] static float ResolutionDownScale();
    /// The screen's density (fallbackDpi when the platform reports none), times ResolutionDownScale().
    [[nodiscard]] static float ResolutionDpi();
    /// Pixels per centimetre, and the density the fixed-density scaling targets.
    ///@{
    [[nodiscard]] static float PxPerCm() { return ResolutionDpi() / inchToCm; }
    [[nodiscard]] static float FixedTargetDpi() { return ResolutionDpi() / fixedDpiFactor; }
    ///@}
    /// In pixels.
    [[nodiscard]] static float DeviceDiagonal();
    /// A screen whose diagonal is shorter than minTabletDiagonal inches.
    [[nodiscard]] static bool IsPhone();
    /// The opposite of IsPhone().
    [[nodiscard]] static bool IsTablet() { return !IsPhone(); }

    /// The aspect ratio seen last frame, the one read this frame, and the event raised when they differ.
    ///@{
    static inline float ratio = 0.0f;
    static inline float b_ratio = 0.0f;
    static inline canopy::Event<> OnRatioChanged;
    ///@}

protected:
    /// Engine hooks: the ratio is read at start-up and checked every frame.
    ///@{
    void Awake() override;
    void Update() override;
    ///@}

private:
    [[nodiscard]] static float ScreenRatio();
};

}  // namespace QuorvelTools::Core::Helpers

#pragma once

#include <functional>

#include "platform/content/animation_curve.h"
#include "platform/content/serializable.h"
#include "platform/core/data_asset.h"

namespace QuorvelTools::Menus {
class Menu;
}  // namespace QuorvelTools::Menus

namespace QuorvelTools::Menus::Transitions {

/// A data asset that animates a menu's Body when the menu is shown or hidden. A play
/// runs as a frame routine on the menu manager (one per menu: a new play stops the old one), so one
/// asset serves any number of menus at once and keeps no state between plays.
class Transition : public canopy::DataAsset {
public:
    /// Called once a transition is over; an empty one is skipped.
    using Callback = std::function<void()>;

    /// Starts animating the menu's body; `callback` runs once when the animation has ended (inside
    /// this call when it ends in its first step).
    virtual void Play(Menu& menu, Callback callback) = 0;
    /// Stops any transition running on the menu and puts the body at this transition's start values.
    virtual void SetToFrom(Menu& menu) = 0;
    /// Stops any transition running on the menu and puts the body at this transition's end values.
    virtual void SetToTo(Menu& menu) = 0;

private:
    CANOPY_SERIALIZABLE(Transition);
};

/// Shared by the timed kinds.
namespace Detail {
/// Real time now, in seconds.
[[nodiscard]] double Now();
/// Times are sums of frame durations: a play of 0.25 s ends in the frame that reaches 0.25 s even
/// when the sum falls a rounding error short.
inline constexpr double kTimeEpsilon = 1e-6;
/// The curve's factor at t, or t without a curve (a curve with no keys).
[[nodiscard]] float Factor(const canopy::AnimationCurve& curve, float t);
}  // namespace Detail

}  // namespace QuorvelTools::Menus::Transitions

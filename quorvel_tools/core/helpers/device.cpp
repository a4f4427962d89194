/*
 * Derives the screen's aspect ratio, density and physical size from the values the platform
 * reports, with a fallback wherever a reported value would break a division. The ratio is shared
 * static state: Awake seeds it and Update compares it every frame, while the other figures are
 * worked out afresh at each call.
 */
#include "quorvel_tools/core/helpers/device.h"

#include <cmath>

#include "platform/input/screen.h"

namespace QuorvelTools::Core::Helpers {
namespace {

[[maybe_unused]] const bool kRegistered = DesignPatterns::SingletonAutoInitialize<>::Register<Device>();

}  // namespace

float Device::ScreenRatio() {
    // A zero height would give infinity or NaN, and NaN differs from itself: the change event would
    // fire every frame.
    const int height = canopy::Screen::height();
    return height > 0 ? static_cast<float>(canopy::Screen::width()) / static_cast<float>(height) : 0.0f;
}

void Device::Awake() {
    SingletonAutoInitialize::Awake();
    ratio = ScreenRatio();
    // Both values start equal, so the first Update raises no event unless the screen has changed
    // since.
    b_ratio = ratio;
}

void Device::Update() {
    b_ratio = ScreenRatio();
    if (b_ratio != ratio) {
        // Stored before the event, so a listener that calls Ratio() gets the new value.
        ratio = b_ratio;
        OnRatioChanged.Invoke();
    }
}

float Device::ResolutionDownScale() {
    const int native = canopy::Screen::nativeWidth();
    return native > 0 ? static_cast<float>(canopy::Screen::width()) / static_cast<float>(native) : 1.0f;
}

float Device::ResolutionDpi() {
    const float dpi = canopy::Screen::dpi();
    // With no reported density and a width of 540 on a 1080 native screen, this gives 160 * 0.5 =
    // 80.
    return (dpi > 0.0f ? dpi : fallbackDpi) * ResolutionDownScale();
}

float Device::DeviceDiagonal() {
    const auto w = static_cast<float>(canopy::Screen::width());
    const auto h = static_cast<float>(canopy::Screen::height());
    return std::sqrt(w * w + h * h);
}

bool Device::IsPhone() {
    const float dpi = ResolutionDpi();
    return dpi <= 0.0f || DeviceDiagonal() / dpi < minTabletDiagonal;
}

}  // namespace QuorvelTools::Core::Helpers

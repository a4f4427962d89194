#pragma once
// Input: the platform's touch list for the current frame, read in the input step.
//
//   for (int i = 0; i < Input::touchCount(); ++i) { const Touch& t = Input::GetTouch(i); ... }
//
// The list holds the touches of this frame in the order their fingers went down, including those
// that end (Ended, Canceled) in this frame. Positions are screen pixels, origin at the bottom-left.
// Without a running engine the list is empty.

#include <memory>
#include <span>
#include <utility>

#include "platform/input/input_module.h"
#include "platform/input/touch.h"
#include "platform/input/touch_source.h"
#include "platform/input/touch_tracker.h"

namespace canopy {

class Input {
public:
    [[nodiscard]] static int touchCount();
    // Throws std::out_of_range "Input.GetTouch: index out of range" outside 0..touchCount()-1.
    [[nodiscard]] static const Touch& GetTouch(int index);
    [[nodiscard]] static std::span<const Touch> touches();

    // The back key: pressed by the app's window (or a test), seen for one frame by backPressed().
    static void PressBack() { module().PressBack(); }
    [[nodiscard]] static bool backPressed() { return module().backPressed(); }

    // The current engine's input module and its tracker (push sources report to it).
    [[nodiscard]] static InputModule& module();
    [[nodiscard]] static TouchTracker& tracker() { return module().tracker(); }

    // Installs `source` and hands back the one it replaces (see InputModule::SetTouchSource).
    static std::unique_ptr<TouchSource> SetTouchSource(std::unique_ptr<TouchSource> source) {
        return module().SetTouchSource(std::move(source));
    }
    // Installs a new source of type S and returns it; the one it replaces is destroyed, and with it
    // every reference to it, so this is for whoever owns the input (the app, a test).
    template <class S, class... Args>
    static S& UseTouchSource(Args&&... args) {
        auto owned = std::make_unique<S>(std::forward<Args>(args)...);
        S& ref = *owned;
        SetTouchSource(std::move(owned));
        return ref;
    }
};

}  // namespace canopy

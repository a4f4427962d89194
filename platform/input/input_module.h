#pragma once
// InputModule: the engine module that reads the touch source once a frame, in the input step
// (before Start and Update), and holds the frame's touch list. Reach it through Input (input.h).

#include <memory>
#include <utility>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/input/touch.h"
#include "platform/input/touch_source.h"
#include "platform/input/touch_tracker.h"

namespace canopy {

class InputModule final : public EngineModule {
public:
    InputModule();

    void OnReadInput() override;

    [[nodiscard]] const std::vector<Touch>& touches() const { return touches_; }
    [[nodiscard]] TouchTracker& tracker() { return tracker_; }
    [[nodiscard]] TouchSource* touchSource() const { return source_.get(); }
    // Replaces the source; the contacts of the old one are canceled in the next frame. The old one
    // is handed back: whoever borrows the input for a while keeps it alive for those who hold a
    // reference to it, and puts it back after.
    std::unique_ptr<TouchSource> SetTouchSource(std::unique_ptr<TouchSource> source);

    // The system's back key (Escape on a desktop): a press waits for the next input step, and
    // each frame takes at most one, so two quick presses are two frames' worth of toggling.
    void PressBack() { ++backQueued_; }
    [[nodiscard]] bool backPressed() const { return backPressed_; }

private:
    std::unique_ptr<TouchSource> source_;
    TouchTracker tracker_;
    std::vector<Touch> touches_;
    int backQueued_ = 0;
    bool backPressed_ = false;
};

}  // namespace canopy

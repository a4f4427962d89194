#include "platform/input/input_module.h"

namespace canopy {

InputModule::InputModule() {
    touches_.reserve(10);
}

void InputModule::OnReadInput() {
    if (source_) {
        source_->Poll(tracker_);
    }
    tracker_.BuildTouches(touches_);
    backPressed_ = backQueued_ > 0;
    if (backPressed_) {
        --backQueued_;
    }
}

std::unique_ptr<TouchSource> InputModule::SetTouchSource(std::unique_ptr<TouchSource> source) {
    // The fingers of the old source cannot be lifted by the new one: end them as the system would.
    tracker_.CancelAll();
    return std::exchange(source_, std::move(source));
}

}  // namespace canopy

#include "platform/input/recording_touch_source.h"

#include <utility>

#include "platform/input/input.h"

namespace canopy {

namespace {
// A level's worth of touches with a finger down most of the time, so a run rarely regrows it.
constexpr std::size_t kReservedTouches = 4096;
}  // namespace

RecordingTouchSource::RecordingTouchSource(std::unique_ptr<TouchSource> inner) : inner_(std::move(inner)) {
    recording_.touches.reserve(kReservedTouches);
}

void RecordingTouchSource::Capture(std::int64_t frame) {
    for (const Touch& t : Input::touches()) {
        recording_.touches.push_back({frame, t.fingerId, t.position, t.phase});
    }
}

void RecordingTouchSource::Poll(TouchTracker& tracker) {
    if (polls_ > 0) {
        Capture(polls_ - 1);
    }
    if (inner_) {
        inner_->Poll(tracker);
    }
    ++polls_;
}

TouchRecording RecordingTouchSource::Finish() {
    if (polls_ > 0) {
        Capture(polls_ - 1);
    }
    TouchRecording done = std::move(recording_);
    done.frames = polls_;
    recording_ = {};
    polls_ = 0;
    return done;
}

}  // namespace canopy

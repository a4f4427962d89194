#pragma once
// RecordingTouchSource: a touch source that passes another one's touches through unchanged and
// writes down the touch list of every frame, for a TouchRecording.
//
//   auto& recorder = Input::UseTouchSource<RecordingTouchSource>(std::make_unique<SdlTouchSource>());
//   ... frames ...
//   TouchRecording r = recorder.Finish();
//
// It records what the touch list held, not what the device reported, so it works the same for a
// push source (which reports to the tracker between frames) and a pull source. The list of frame
// N is read when frame N + 1 polls, because the input step builds it after Poll; Finish reads the
// last one.

#include <cstdint>
#include <memory>

#include "platform/input/touch_recording.h"
#include "platform/input/touch_source.h"

namespace canopy {

class RecordingTouchSource final : public TouchSource {
public:
    explicit RecordingTouchSource(std::unique_ptr<TouchSource> inner);

    [[nodiscard]] TouchSource& inner() const { return *inner_; }
    // The frames polled so far.
    [[nodiscard]] std::int64_t Frames() const { return polls_; }

    void Poll(TouchTracker& tracker) override;

    // Takes the last frame's touches and hands over the recording (its seed and content version
    // are for the caller to fill). Recording goes on afresh after it.
    [[nodiscard]] TouchRecording Finish();

private:
    void Capture(std::int64_t frame);

    std::unique_ptr<TouchSource> inner_;
    TouchRecording recording_;
    std::int64_t polls_ = 0;
};

}  // namespace canopy

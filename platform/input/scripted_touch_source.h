#pragma once
// ScriptedTouchSource: touches from a script, for tests and the autoplay bot.
//
// The script is a queue of frames; each frame says which fingers are down and where. Each input
// step takes the next frame and reports the difference to the tracker: a finger that appears goes
// down (Began), one that stays is Moved or, at the same place, Stationary, one that disappears is
// lifted at its last position (Ended in that frame), one marked canceled ends Canceled. When the
// queue is empty the fingers stay where the last frame left them, held still.
//
//   auto& script = Input::UseTouchSource<ScriptedTouchSource>();
//   script.Press(0, {540, 960});          // next frame: finger 0 goes down
//   script.MoveTo(0, {540, 1160}, 10);    // then ten frames moving up 200 pixels
//   script.Hold(5);                       // five frames held still
//   script.Release(0);                    // the frame after: lifted
//
// Frames are stored by value in reused storage, so a bot that adds one frame a frame allocates
// nothing once warm.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <span>
#include <vector>

#include "platform/input/touch_source.h"
#include "platform/math/vector2.h"

namespace canopy {

class ScriptedTouchSource final : public TouchSource {
public:
    // Fingers one scripted frame can hold; phones track ten.
    static constexpr int kMaxFingers = 10;

    struct Finger {
        int id = 0;
        Vector2 position;
        // Ends this finger with the Canceled phase instead of keeping it down.
        bool canceled = false;
        // Lifts this finger at `position` (which may differ from where it was held).
        bool lifted = false;
    };

    ScriptedTouchSource();

    // Queues one frame with exactly these fingers down. Fingers beyond kMaxFingers or with an id
    // already listed are dropped with an error.
    void AddFrame(std::span<const Finger> fingers);
    void AddFrame(std::initializer_list<Finger> fingers) {
        AddFrame(std::span<const Finger>(fingers.begin(), fingers.size()));
    }
    // Queues a frame that adds finger `id` at `position` to the fingers of the last queued frame.
    void Press(int id, Vector2 position);
    // Queues `frames` frames (at least 1) moving finger `id` in a straight line from its last
    // queued position to `position`, reaching it in the last one.
    void MoveTo(int id, Vector2 position, int frames = 1);
    // Queues `frames` frames in which nothing changes.
    void Hold(int frames = 1);
    // Queues a frame without finger `id` (lifted where it was).
    void Release(int id);
    // Queues a frame in which finger `id` is lifted at `position`, without a frame held there.
    void ReleaseAt(int id, Vector2 position);
    // Queues a frame in which finger `id` is canceled by the system.
    void Cancel(int id);

    // Frames queued and not yet played.
    [[nodiscard]] int pendingFrames() const { return static_cast<int>(frames_.size() - next_); }
    // Whether finger `id` is down in the last queued frame (or, with nothing queued, now).
    [[nodiscard]] bool IsQueuedDown(int id) const;
    // Forgets the queued frames; the fingers now down stay down.
    void ClearQueue();

    void Poll(TouchTracker& tracker) override;

private:
    struct Frame {
        std::array<Finger, kMaxFingers> fingers{};
        int count = 0;

        [[nodiscard]] const Finger* Find(int id) const;
        bool Add(Finger finger);
        void Remove(int id);
    };
    // The frame that further helpers build on: the last queued one, or the fingers down now.
    [[nodiscard]] const Frame& lastQueued() const;
    void Push(const Frame& frame);

    std::vector<Frame> frames_;
    std::size_t next_ = 0;
    Frame down_;  // fingers down after the last Poll
};

}  // namespace canopy

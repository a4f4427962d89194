/*
 * Plays a queue of finger snapshots into the touch tracker, one per Poll, by comparing each with
 * the fingers held after the poll before. The helpers copy the newest queued snapshot, change one
 * finger and push the result, so successive calls build on each other. Once the queue has been
 * played out they build on the held fingers instead.
 */
#include "platform/input/scripted_touch_source.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/input/touch_tracker.h"

namespace canopy {

namespace {
constexpr std::size_t kReservedFrames = 64;
}  // namespace

ScriptedTouchSource::ScriptedTouchSource() {
    frames_.reserve(kReservedFrames);
}

const ScriptedTouchSource::Finger* ScriptedTouchSource::Frame::Find(int id) const {
    for (int i = 0; i < count; ++i) {
        if (fingers[static_cast<std::size_t>(i)].id == id) {
            return &fingers[static_cast<std::size_t>(i)];
        }
    }
    return nullptr;
}

bool ScriptedTouchSource::Frame::Add(Finger finger) {
    // An entry already present is kept, not overwritten, so helpers that change a finger call
    // Remove before Add.
    if (Find(finger.id)) {
        Log::Error("ScriptedTouchSource: finger {} is listed twice in one frame; the second is dropped",
                   finger.id);
        return false;
    }
    if (count >= kMaxFingers) {
        Log::Error("ScriptedTouchSource: a frame holds at most {} fingers; finger {} is dropped", kMaxFingers,
                   finger.id);
        return false;
    }
    fingers[static_cast<std::size_t>(count++)] = finger;
    return true;
}

void ScriptedTouchSource::Frame::Remove(int id) {
    for (int i = 0; i < count; ++i) {
        if (fingers[static_cast<std::size_t>(i)].id == id) {
            // Closes the gap so that the used entries stay at the front. With ids 0, 1, 2,
            // removing 1 copies 2 into slot 1 and count becomes 2; the old copy in slot 2 lies
            // past count and is not read.
            std::copy(fingers.begin() + i + 1, fingers.begin() + count, fingers.begin() + i);
            --count;
            return;
        }
    }
}

const ScriptedTouchSource::Frame& ScriptedTouchSource::lastQueued() const {
    // With all frames played the base is down_, not the last played frame, since that one may
    // still carry canceled or lifted entries.
    return next_ < frames_.size() ? frames_.back() : down_;
}

void ScriptedTouchSource::Push(const Frame& frame) {
    // Played frames are dropped once the queue runs dry, so the storage is reused.
    if (next_ > 0 && next_ == frames_.size()) {
        frames_.clear();
        next_ = 0;
    }
    frames_.push_back(frame);
}

void ScriptedTouchSource::AddFrame(std::span<const Finger> fingers) {
    Frame frame;
    for (const Finger& f : fingers) {
        frame.Add(f);
    }
    Push(frame);
}

void ScriptedTouchSource::Press(int id, Vector2 position) {
    Frame frame = lastQueued();
    frame.Remove(id);  // a canceled entry of the same finger is replaced by the new press
    if (IsQueuedDown(id)) {
        Log::Error("ScriptedTouchSource: Press of finger {} that is already down; it moves instead", id);
    }
    frame.Add({id, position, false});
    Push(frame);
}

void ScriptedTouchSource::MoveTo(int id, Vector2 position, int frames) {
    const Finger* from = lastQueued().Find(id);
    if (!IsQueuedDown(id)) {
        Log::Error("ScriptedTouchSource: MoveTo of finger {} that is not down; nothing is queued", id);
        return;
    }
    // Copied out before the loop, because `from` points into storage that Push can clear or
    // reallocate.
    const Vector2 start = from->position;
    frames = std::max(frames, 1);
    for (int i = 1; i <= frames; ++i) {
        Frame frame = lastQueued();
        // Each step is measured from the fixed start, not from the step before: from y 960 to 1160
        // in 10 frames gives 980, 1000 and so on. The last step takes `position` itself, so
        // rounding cannot make it miss.
        Finger moved{id, i == frames ? position : Vector2::LerpUnclamped(start, position, float(i) / frames)};
        frame.Remove(id);
        frame.Add(moved);
        Push(frame);
    }
}

void ScriptedTouchSource::Hold(int frames) {
    for (int i = 0; i < frames; ++i) {
        const Frame frame = lastQueued();  // a copy: Push may move the storage it lives in
        Push(frame);
    }
}

void ScriptedTouchSource::Release(int id) {
    Frame frame = lastQueued();
    frame.Remove(id);
    Push(frame);
}

void ScriptedTouchSource::ReleaseAt(int id, Vector2 position) {
    Frame frame = lastQueued();
    frame.Remove(id);
    // The entry stays in the frame, marked lifted, so that Poll can report the lift at this
    // position; a finger merely absent is lifted where it was last held.
    frame.Add({id, position, false, true});
    Push(frame);
}

void ScriptedTouchSource::Cancel(int id) {
    Frame frame = lastQueued();
    for (int i = 0; i < frame.count; ++i) {
        if (frame.fingers[static_cast<std::size_t>(i)].id == id) {
            // The marked entry is copied into frames built on this one, which does no harm: by
            // then the finger is no longer in down_ and Poll skips it.
            frame.fingers[static_cast<std::size_t>(i)].canceled = true;
        }
    }
    Push(frame);
}

bool ScriptedTouchSource::IsQueuedDown(int id) const {
    const Finger* f = lastQueued().Find(id);
    return f && !f->canceled && !f->lifted;
}

void ScriptedTouchSource::ClearQueue() {
    frames_.clear();
    // down_ is left alone, so the next helper starts from the fingers still held.
    next_ = 0;
}

void ScriptedTouchSource::Poll(TouchTracker& tracker) {
    if (next_ >= frames_.size()) {
        return;  // nothing new: the fingers down stay where they are
    }
    const Frame& target = frames_[next_++];
    // Lifts first, so that a finger id freed and pressed again is seen in order.
    for (int i = 0; i < down_.count; ++i) {
        const Finger& was = down_.fingers[static_cast<std::size_t>(i)];
        if (!target.Find(was.id)) {
            tracker.Up(was.id, was.position);
        }
    }
    Frame now;
    for (int i = 0; i < target.count; ++i) {
        const Finger& f = target.fingers[static_cast<std::size_t>(i)];
        const bool wasDown = down_.Find(f.id) != nullptr;
        if (f.canceled || f.lifted) {
            // An entry that ends a finger not held reports nothing. If both marks are set, the
            // cancel wins.
            if (wasDown && f.canceled) {
                tracker.Cancel(f.id);
            } else if (wasDown) {
                tracker.Up(f.id, f.position);
            }
            continue;
        }
        if (wasDown) {
            tracker.Move(f.id, f.position);
        } else {
            tracker.Down(f.id, f.position);
        }
        now.Add(f);
    }
    // Holds just the fingers still in contact. Ended ones were left out of `now`, so the same id
    // in a later frame is reported as a new Down.
    down_ = now;
}

}  // namespace canopy

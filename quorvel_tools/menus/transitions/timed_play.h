#pragma once
// The timing of the timed transitions, apart from what they drive. A track is one driven property:
// Begin() works out its start and end values and shows the start value (first step only), At(f)
// shows the value for the curve's factor f, End() shows the end value exactly. Fade, Move and
// Scale play one track from the first step; MoveAndFade and Pop play a fade track and a second
// track, each on its own delay and duration, for as long as the longer lasts. All in real time.

#include <algorithm>

#include "platform/content/animation_curve.h"
#include "platform/core/routine.h"
#include "quorvel_tools/menus/transitions/transition.h"

namespace QuorvelTools::Menus::Transitions::Detail {

template <class T>
concept Track = requires(T& track, float f) {
    track.Begin();
    track.At(f);
    track.End();
};

/// A duration of 0 or less ends in the first step, without dividing by it.
template <Track T>
canopy::Routine PlayTrack(T track, float duration, canopy::AnimationCurve curve, Transition::Callback onEnd) {
    const double start = Now();
    track.Begin();
    for (;;) {
        const double now = Now();
        if (now < start + duration - kTimeEpsilon) {
            track.At(Factor(curve, static_cast<float>((now - start) / duration)));
            co_await canopy::NextFrame{};
        } else {
            track.End();
            if (onEnd) {
                onEnd();
            }
            co_return;
        }
    }
}

/// When a track of a two-track play runs, as references into the asset's property record: each
/// track's start moment is fixed at the first step; durations, curves and the length of the play are
/// read at every step, so edits show in a running play.
struct TrackTiming {
    const float& delay;
    const float& duration;
    const canopy::AnimationCurve& curve;
};

/// Before its delay a track keeps the start value its Begin() showed; after its duration it holds
/// its end value until the longer track is done.
template <Track A, Track B>
canopy::Routine PlayTwoTracks(A fade, TrackTiming fadeTiming, B second, TrackTiming secondTiming,
                              Transition::Callback onEnd) {
    const double start = Now();
    const double fadeStart = start + fadeTiming.delay;
    const double secondStart = start + secondTiming.delay;
    auto advance = [](auto& track, const TrackTiming& timing, double trackStart, double now) {
        if (now >= trackStart - kTimeEpsilon) {
            if (now < trackStart + timing.duration - kTimeEpsilon) {
                track.At(Factor(timing.curve, static_cast<float>((now - trackStart) / timing.duration)));
            } else {
                track.End();
            }
        }
    };
    fade.Begin();
    second.Begin();
    for (;;) {
        const double now = Now();
        const float total =
            std::max(fadeTiming.delay + fadeTiming.duration, secondTiming.delay + secondTiming.duration);
        if (now < start + total - kTimeEpsilon) {
            advance(fade, fadeTiming, fadeStart, now);
            advance(second, secondTiming, secondStart, now);
            co_await canopy::NextFrame{};
        } else {
            fade.End();
            second.End();
            if (onEnd) {
                onEnd();
            }
            co_return;
        }
    }
}

}  // namespace QuorvelTools::Menus::Transitions::Detail

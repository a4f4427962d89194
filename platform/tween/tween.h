#pragma once
// Tweens, sequences and delayed calls, in the manner of the popular engine tweening libraries:
//
//   Tweens::To([&] { return w; }, [&](float v) { w = v; }, 1.0f, 0.2f)
//       .SetLink(*this)                       // stops by itself when this component is destroyed
//       .OnComplete([this] { damped = 1; });
//   Tweens::Scale(coin.transform(), Vector3::zero(), 0.3f).SetEase(Ease::InBounce);
//   Sequence s = Tweens::Sequence();
//   s.Append(a).Join(b).AppendCallback(f).Insert(0.5f, c).OnComplete(g);
//   Tweens::DelayedCall(3.0f, [] { ShowWin(); }, /*ignoreTimeScale=*/true);
//
// Every tween plays at once, starts counting in the frame after it was made, and is advanced once
// per frame in the engine's tween step, by game time (scaled) or real time (SetUpdate(true)). The
// default ease is OutQuad. A float tween reads its start value through the getter when it first
// runs. A finished or killed tween is gone: its handle reads as inactive and does nothing.
//
// Handles are small values (an index and a generation): copy them freely; a stale handle is
// detected, never dereferenced. Records are pooled, so a running tween allocates nothing per frame.

#include <cstdint>
#include <functional>

#include "platform/content/animation_curve.h"
#include "platform/core/object.h"
#include "platform/math/vector3.h"
#include "platform/tween/ease.h"

namespace canopy {

class Transform;
class TweenModule;

class Tween {
public:
    Tween() = default;

    // Running or waiting: not finished, not killed.
    [[nodiscard]] bool IsActive() const;
    // Active and not paused.
    [[nodiscard]] bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }
    // Seconds, delay excluded; 0 for an inactive handle.
    [[nodiscard]] float Duration() const;
    // Seconds of its own time base run so far, delay included.
    [[nodiscard]] float Elapsed() const;

    Tween& SetEase(Ease ease);
    // The curve is read at the normalised time 0..1.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // true: real time, unaffected by the time scale; false (the default): game time.
    Tween& SetUpdate(bool ignoreTimeScale);
    // Binds the tween to an object: once the object is destroyed the tween is killed without
    // calling back, so no callback touches a destroyed object.
    Tween& SetLink(const Object& target);
    Tween& OnComplete(std::function<void()> callback);
    Tween& OnUpdate(std::function<void()> callback);

    // Stops the tween; with `complete`, first jumps to its end (values and callbacks) as if it had
    // run its course.
    void Kill(bool complete = false);
    void Complete() { Kill(true); }
    void Pause();
    void Play();

    friend bool operator==(const Tween&, const Tween&) = default;

protected:
    friend class TweenModule;
    Tween(std::uint32_t index, std::uint32_t generation) : index_(index), generation_(generation) {}

    std::uint32_t index_ = 0;
    std::uint32_t generation_ = 0;  // 0 never names a record
};

// A timeline of tweens and callbacks, itself a tween. The sequence's time base drives its items
// (theirs is ignored once nested); its timeline runs linearly, each item with its own ease. An item
// bound to an object stops alone when that object goes; a bound sequence stops whole. Items at the
// same time run in the order they were added.
class Sequence : public Tween {
public:
    Sequence() = default;

    // After everything so far.
    Sequence& Append(Tween tween);
    // In parallel with the last appended (or joined) item.
    Sequence& Join(Tween tween);
    Sequence& Insert(float atSeconds, Tween tween);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float atSeconds, std::function<void()> callback);
    Sequence& AppendInterval(float seconds);

private:
    friend class TweenModule;
    using Tween::Tween;
};

class Tweens {
public:
    // A float from its current value (read through the getter) to `endValue`.
    static Tween To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                    float duration);
    // The same, bound to `target` (see SetLink).
    static Tween To(const Object& target, std::function<float()> getter, std::function<void(float)> setter,
                    float endValue, float duration);
    // The transform's local scale, bound to the transform.
    static Tween Scale(Transform& target, Vector3 endValue, float duration);
    static Tween Scale(Transform& target, float endValue, float duration) {
        return Scale(target, Vector3(endValue, endValue, endValue), duration);
    }
    // An empty sequence, playing (it finishes at once unless something is added before it runs).
    static ::canopy::Sequence Sequence();
    static Tween DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale = false);

    // Kills every tween bound to `target`; returns how many.
    static int Kill(const Object& target, bool complete = false);
    [[nodiscard]] static bool IsTweening(const Object& target);
    // Active tweens and sequences, nested ones included.
    [[nodiscard]] static int activeCount();

    [[nodiscard]] static Ease DefaultEase();
    static void SetDefaultEase(Ease ease);
};

}  // namespace canopy

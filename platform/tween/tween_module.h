#pragma once
// TweenModule: the engine module that owns every tween record and advances them in the frame's
// tween step. Reach it through the Tweens facade (tween.h); this header is for the facade and
// for tests that need to look inside.
//
// Records live in a deque (stable addresses, so a callback that makes a new tween cannot move the
// record being run) and are reused through a free list. Killing only marks a record; the step
// releases marked records after its walk, so a callback may kill anything, itself included.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/content/animation_curve.h"
#include "platform/core/engine_module.h"
#include "platform/core/ref.h"
#include "platform/core/transform.h"
#include "platform/tween/ease.h"
#include "platform/tween/tween.h"

namespace canopy {

class TweenModule final : public EngineModule {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::size_t kSequenceRoom = 4;  // children each record has room for

    enum class Kind : std::uint8_t { Float, Scale, Call, Sequence };
    enum class State : std::uint8_t { Free, Active, Killed };

    struct Child {
        float start = 0.0f;
        std::uint32_t tween = kNone;   // kNone for a callback
        std::uint32_t generation = 0;  // of the nested record, which may have been reused since
        std::function<void()> callback;
        bool fired = false;
    };

    struct Record {
        std::uint32_t generation = 1;
        State state = State::Free;
        Kind kind = Kind::Float;
        Ease ease = Ease::OutQuad;
        bool useCurve = false;
        bool realTime = false;
        bool paused = false;
        bool started = false;  // start values read
        bool linked = false;
        std::uint32_t parent = kNone;  // the sequence that owns it
        std::int64_t createdFrame = 0;
        float duration = 0.0f;
        float delay = 0.0f;
        float elapsed = 0.0f;
        AnimationCurve curve;
        Ref<Object> link;
        // Float
        std::function<float()> getter;
        std::function<void(float)> setter;
        float from = 0.0f;
        float to = 0.0f;
        // Scale
        Ref<Transform> transform;
        Vector3 fromScale;
        Vector3 toScale;
        // Callbacks: `action` is the delayed call's own work, run before OnComplete.
        std::function<void()> action;
        std::function<void()> onComplete;
        std::function<void()> onUpdate;
        // Sequence
        std::vector<Child> children;  // sorted by start, stable
        float lastStart = 0.0f;       // where Join places its item
    };

    TweenModule() = default;
    ~TweenModule() override;

    void OnTweens() override;

    // Facade plumbing.
    std::uint32_t Make(Kind kind, float duration, Tween& handle);
    [[nodiscard]] Record* Find(const Tween& handle);
    [[nodiscard]] const Record* Find(const Tween& handle) const;
    void Kill(std::uint32_t index, bool complete);
    // Adds `tween` to `sequence` at `start`; false (and a warning) when it cannot be nested.
    bool Nest(std::uint32_t sequence, const Tween& tween, float start);
    void AddCallback(std::uint32_t sequence, float start, std::function<void()> callback);
    [[nodiscard]] std::uint32_t IndexOf(const Tween& handle) const { return handle.index_; }
    [[nodiscard]] Record& At(std::uint32_t index) { return records_[index]; }
    int KillTarget(const Object& target, bool complete);
    [[nodiscard]] bool IsTweening(const Object& target) const;
    [[nodiscard]] int activeCount() const;

    Ease defaultEase = Ease::OutQuad;

private:
    // Moves a record to `elapsed` seconds of its own time (delay included); completes it at the end.
    void Step(std::uint32_t index, float elapsed);
    // Applies the record's state at `local` seconds (delay excluded, within 0..duration).
    void Apply(std::uint32_t index, float local);
    void ApplySequence(std::uint32_t index, float local);
    void Finish(std::uint32_t index);
    // True when the record's bound target is gone; the record (and its children) are then killed.
    bool LostTarget(std::uint32_t index);
    void MarkKilled(std::uint32_t index);
    void Release(std::uint32_t index);
    template <class F>
    void Call(std::uint32_t index, const F& callback);

    std::deque<Record> records_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // top-level records in creation order
    std::vector<std::uint32_t> releasing_;
    bool stepping_ = false;
};

}  // namespace canopy

/*
 * Advances pooled tween records once per frame and runs their callbacks. OnTweens steps the
 * top-level records in order_; Step applies a value through Apply and ends the tween through
 * Finish, while a sequence steps its children through the same Step on its own clock. Killing
 * marks a record and queues it in releasing_, and OnTweens returns it to free_ only after the
 * walk, so references held further up the call stack stay valid. A handle pairs an index with a
 * generation, which Release raises, so handles to an earlier use of a slot stop matching.
 */
#include "platform/tween/tween_module.h"

#include <algorithm>
#include <exception>

#include "platform/core/guarded_call.h"
#include "platform/core/log.h"
#include "platform/core/time.h"

namespace canopy {

TweenModule::~TweenModule() = default;

template <class F>
void TweenModule::Call(std::uint32_t index, const F& callback) {
    if (!callback || LostTarget(index)) {
        return;
    }
    // A throwing callback must not leave the step half done: report it and stop that tween.
    if (!GuardedCall("A tween callback", callback)) {
        MarkKilled(index);
    }
}

std::uint32_t TweenModule::Make(Kind kind, float duration, Tween& handle) {
    std::uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<std::uint32_t>(records_.size());
        records_.emplace_back();
        // Room for a small sequence in every record, kept when it is freed: any record may come
        // back as a sequence, and nesting into it should not allocate in a running game.
        records_.back().children.reserve(kSequenceRoom);
    }
    Record& r = records_[index];
    r.state = State::Active;
    r.kind = kind;
    r.ease = defaultEase;
    r.useCurve = false;
    r.realTime = false;
    r.paused = false;
    r.started = false;
    r.linked = false;
    r.parent = kNone;
    r.createdFrame = Time::frameCount();
    r.duration = std::max(0.0f, duration);
    r.delay = 0.0f;
    r.elapsed = 0.0f;
    r.from = r.to = 0.0f;
    r.fromScale = r.toScale = Vector3{};
    r.lastStart = 0.0f;
    order_.push_back(index);
    handle = Tween(index, r.generation);
    return index;
}

TweenModule::Record* TweenModule::Find(const Tween& handle) {
    // Generation 0 matches no record: they start at 1 and Release skips 0 when the counter wraps.
    if (handle.generation_ == 0 || handle.index_ >= records_.size()) {
        return nullptr;
    }
    Record& r = records_[handle.index_];
    return r.generation == handle.generation_ && r.state == State::Active ? &r : nullptr;
}

const TweenModule::Record* TweenModule::Find(const Tween& handle) const {
    return const_cast<TweenModule*>(this)->Find(handle);
}

void TweenModule::OnTweens() {
    const std::int64_t frame = Time::frameCount();
    const float gameDelta = Time::deltaTime();
    const float realDelta = Time::unscaledDeltaTime();
    stepping_ = true;
    // Tweens made during the walk are appended and wait for the next frame (createdFrame).
    for (std::size_t i = 0, n = order_.size(); i < n; ++i) {
        const std::uint32_t index = order_[i];
        const Record& r = records_[index];
        // Nested records are skipped here, since they get their time from the sequence that owns
        // them.
        if (r.state != State::Active || r.parent != kNone || r.paused || r.createdFrame >= frame) {
            continue;
        }
        Step(index, r.elapsed + (r.realTime ? realDelta : gameDelta));
    }
    stepping_ = false;
    for (std::uint32_t index : releasing_) {
        Release(index);
    }
    releasing_.clear();
    // Freed indexes must go before Make can reuse them, or a record would be listed and stepped
    // twice per frame.
    std::erase_if(order_, [this](std::uint32_t index) {
        const Record& r = records_[index];
        return r.state != State::Active || r.parent != kNone;
    });
}

bool TweenModule::LostTarget(std::uint32_t index) {
    Record& r = records_[index];
    if (r.state != State::Active) {
        return true;
    }
    // linked is kept apart from link because an empty link on an unbound tween must not read as a
    // lost target.
    if (r.linked && !r.link) {
        MarkKilled(index);
        return true;
    }
    return false;
}

void TweenModule::Step(std::uint32_t index, float elapsed) {
    Record& r = records_[index];
    if (LostTarget(index)) {
        return;
    }
    r.elapsed = elapsed;
    // With delay 0.5 and duration 1, an elapsed time of 1.7 gives local 1.2: Apply gets 1 and
    // Finish follows.
    const float local = elapsed - r.delay;
    if (local < 0.0f) {
        return;
    }
    Apply(index, std::min(local, r.duration));
    if (r.state != State::Active) {
        return;
    }
    Call(index, r.onUpdate);
    if (r.state == State::Active && local >= r.duration) {
        Finish(index);
    }
}

void TweenModule::Apply(std::uint32_t index, float local) {
    Record& r = records_[index];
    const float progress = r.duration > 0.0f ? local / r.duration : 1.0f;
    const float eased = r.useCurve ? r.curve.Evaluate(progress) : EaseValue(r.ease, progress);
    switch (r.kind) {
        case Kind::Float:
            if (!GuardedCall("A tween's getter or setter", [&] {
                    // The start value is read at the first application, after any delay, so the
                    // tween departs from the value of that moment.
                    if (!r.started) {
                        r.started = true;
                        r.from = r.getter ? r.getter() : 0.0f;
                    }
                    if (r.setter) {
                        // Not clamped: from 2 to 10, an eased value of 1.1 sets 10.8.
                        r.setter(r.from + (r.to - r.from) * eased);
                    }
                })) {
                MarkKilled(index);
            }
            break;
        case Kind::Scale: {
            Transform* t = r.transform.Get();
            if (!t) {
                MarkKilled(index);
                return;
            }
            if (!r.started) {
                r.started = true;
                r.fromScale = t->localScale();
            }
            t->SetLocalScale(Vector3::LerpUnclamped(r.fromScale, r.toScale, eased));
            break;
        }
        case Kind::Call:
            break;
        case Kind::Sequence:
            // Children get plain seconds, so a sequence's own ease or curve does not bend their
            // time.
            ApplySequence(index, local);
            break;
    }
}

void TweenModule::ApplySequence(std::uint32_t index, float local) {
    // By index, re-reading the record each time: a callback may add to this very sequence.
    for (std::size_t i = 0; i < records_[index].children.size(); ++i) {
        Record& s = records_[index];
        if (s.state != State::Active) {
            return;
        }
        Child& c = s.children[i];
        if (c.start > local) {
            continue;
        }
        if (c.tween == kNone) {
            if (!c.fired) {
                // Set before the call: if the callback inserts an earlier item, this entry shifts
                // to the next index and is visited again.
                c.fired = true;
                // One-shot: moved out, so that the call survives the list changing under it.
                const std::function<void()> callback = std::move(c.callback);
                // Runs under the sequence's index, so a throw kills the whole sequence.
                Call(index, callback);
            }
            continue;
        }
        const std::uint32_t child = c.tween;
        const float start = c.start;
        const Record& cr = records_[child];
        // Entries of finished children stay in the list, and their slot may already hold another
        // tween.
        if (cr.generation != c.generation || cr.state != State::Active) {
            continue;
        }
        // Time is set, not added: at local 2.5 a child starting at 2 is put at 0.5 of its own
        // time, delay included.
        Step(child, local - start);
    }
}

void TweenModule::Finish(std::uint32_t index) {
    Record& r = records_[index];
    const std::function<void()> action = std::move(r.action);
    const std::function<void()> done = std::move(r.onComplete);
    if (LostTarget(index)) {
        return;
    }
    // Marked before the callbacks, so one that kills this tween with complete set cannot finish it
    // a second time.
    MarkKilled(index);
    // The record reads as finished while its callbacks run; the target was alive just above, and
    // destruction is deferred to the end of the frame.
    GuardedCall("A tween callback", [&] {
        // Both run under one guard, so a throw from action skips onComplete.
        if (action) {
            action();
        }
        if (done) {
            done();
        }
    });
}

void TweenModule::Kill(std::uint32_t index, bool complete) {
    Record& r = records_[index];
    if (r.state != State::Active) {
        return;
    }
    if (complete) {
        Step(index, r.delay + r.duration);
    }
    MarkKilled(index);
}

void TweenModule::MarkKilled(std::uint32_t index) {
    Record& r = records_[index];
    if (r.state != State::Active) {
        return;
    }
    r.state = State::Killed;
    releasing_.push_back(index);
    for (const Child& c : r.children) {
        if (c.tween != kNone && records_[c.tween].generation == c.generation) {
            MarkKilled(c.tween);
        }
    }
}

void TweenModule::Release(std::uint32_t index) {
    Record& r = records_[index];
    if (r.state == State::Free) {
        return;
    }
    r.state = State::Free;
    if (++r.generation == 0) {
        r.generation = 1;
    }
    // Cleared now rather than on reuse, so that whatever the callbacks captured is let go while
    // the slot sits idle.
    r.getter = nullptr;
    r.setter = nullptr;
    r.action = nullptr;
    r.onComplete = nullptr;
    r.onUpdate = nullptr;
    r.link.Reset();
    r.transform.Reset();
    r.children.clear();
    r.curve.SetKeys({});
    free_.push_back(index);
}

bool TweenModule::Nest(std::uint32_t sequence, const Tween& tween, float start) {
    Record* t = Find(tween);
    Record& s = records_[sequence];
    if (!t || s.state != State::Active) {
        Log::Warning("A sequence was given a tween that is not active; it is left out");
        return false;
    }
    const std::uint32_t index = tween.index_;
    // elapsed catches a tween still in its delay, whose started flag is not set yet.
    if (index == sequence || t->parent != kNone || t->started || t->elapsed > 0.0f) {
        Log::Warning("A tween that already runs (alone or in a sequence) cannot join a sequence");
        return false;
    }
    t->parent = sequence;
    Child c;
    c.start = std::max(0.0f, start);
    c.tween = index;
    c.generation = t->generation;
    // upper_bound puts equal starts behind those present: adding 1 to starts 0, 1, 2 gives index
    // 2, after the older 1.
    const auto at = std::upper_bound(s.children.begin(), s.children.end(), c.start,
                                     [](float v, const Child& x) { return v < x.start; });
    s.duration = std::max(s.duration, c.start + t->delay + t->duration);
    s.children.insert(at, std::move(c));
    return true;
}

void TweenModule::AddCallback(std::uint32_t sequence, float start, std::function<void()> callback) {
    Record& s = records_[sequence];
    if (s.state != State::Active) {
        return;
    }
    Child c;
    c.start = std::max(0.0f, start);
    c.callback = std::move(callback);
    const auto at = std::upper_bound(s.children.begin(), s.children.end(), c.start,
                                     [](float v, const Child& x) { return v < x.start; });
    // Stretched to reach the callback, as Step applies children up to duration before it finishes
    // the sequence.
    s.duration = std::max(s.duration, c.start);
    s.children.insert(at, std::move(c));
}

int TweenModule::KillTarget(const Object& target, bool complete) {
    int count = 0;
    const ObjectHandle handle = target.Handle();
    // Completing runs callbacks that can add records, so the loop goes by index and reads the size
    // each time.
    for (std::size_t i = 0; i < records_.size(); ++i) {
        const Record& r = records_[i];
        // Nested tweens are left to their sequence, though IsTweening does count them.
        if (r.state == State::Active && r.parent == kNone && r.linked && r.link.Handle() == handle) {
            Kill(static_cast<std::uint32_t>(i), complete);
            ++count;
        }
    }
    return count;
}

bool TweenModule::IsTweening(const Object& target) const {
    const ObjectHandle handle = target.Handle();
    return std::any_of(records_.begin(), records_.end(), [&](const Record& r) {
        return r.state == State::Active && r.linked && r.link.Handle() == handle;
    });
}

int TweenModule::activeCount() const {
    // Counts paused and nested tweens as well.
    return static_cast<int>(std::count_if(records_.begin(), records_.end(),
                                          [](const Record& r) { return r.state == State::Active; }));
}

}  // namespace canopy

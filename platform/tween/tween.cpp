/*
 * Turns the public tween handles into operations on records held by TweenModule. The factories in
 * Tweens make a record through Module(), fill in what its kind needs and return the handle. Handle
 * methods go through Existing() and Find() on each call, so a stale handle, or one that outlives
 * its engine, reads as inactive and changes nothing. Setters return the handle itself even then,
 * which keeps call chains valid. Sequence methods place tweens and callbacks on the timeline,
 * using the record's duration as its end and lastStart for joins.
 */
#include "platform/tween/tween.h"

#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/tween/tween_module.h"

namespace canopy {
namespace {

TweenModule& Module() {
    return Engine::Current().Module<TweenModule>();
}

// Handles do nothing once their engine has gone.
TweenModule* Existing() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindModule<TweenModule>() : nullptr;
}

}  // namespace

bool Tween::IsActive() const {
    TweenModule* m = Existing();
    return m && m->Find(*this);
}

bool Tween::IsPlaying() const {
    TweenModule* m = Existing();
    const TweenModule::Record* r = m ? m->Find(*this) : nullptr;
    return r && !r->paused;
}

float Tween::Duration() const {
    TweenModule* m = Existing();
    const TweenModule::Record* r = m ? m->Find(*this) : nullptr;
    return r ? r->duration : 0.0f;
}

float Tween::Elapsed() const {
    TweenModule* m = Existing();
    const TweenModule::Record* r = m ? m->Find(*this) : nullptr;
    return r ? r->elapsed : 0.0f;
}

// The last SetEase call wins: this one switches off a curve set earlier, and the curve overload
// switches it on again.
Tween& Tween::SetEase(Ease ease) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->ease = ease;
            r->useCurve = false;
        }
    }
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->curve = curve;
            r->useCurve = true;
        }
    }
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            // Negative and NaN delays both become 0, because neither compares greater than 0.
            r->delay = seconds > 0.0f ? seconds : 0.0f;
        }
    }
    return *this;
}

Tween& Tween::SetUpdate(bool ignoreTimeScale) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->realTime = ignoreTimeScale;
        }
    }
    return *this;
}

Tween& Tween::SetLink(const Object& target) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            // The cast is needed because Ref takes a non-const pointer. The separate flag tells a
            // tween that was never bound from one whose object has gone, as the reference is empty
            // in both cases.
            r->link = Ref<Object>(const_cast<Object*>(&target));
            r->linked = true;
        }
    }
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->onComplete = std::move(callback);
        }
    }
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->onUpdate = std::move(callback);
        }
    }
    return *this;
}

void Tween::Kill(bool complete) {
    // Find must come first: the module's Kill takes a bare index, which may by now belong to a
    // newer tween, and the generation in the handle is what tells them apart.
    if (TweenModule* m = Existing(); m && m->Find(*this)) {
        m->Kill(index_, complete);
    }
}

void Tween::Pause() {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->paused = true;
        }
    }
}

void Tween::Play() {
    if (TweenModule* m = Existing()) {
        if (auto* r = m->Find(*this)) {
            r->paused = false;
        }
    }
}

// Starts the tween at the current end of the timeline. Appending a of 0.3 s and then b puts b at
// 0.3, and a following Join(c) puts c at 0.3 as well.
Sequence& Sequence::Append(Tween tween) {
    if (TweenModule* m = Existing()) {
        if (auto* s = m->Find(*this)) {
            // Taken before nesting, which can lengthen the sequence. The record is looked up again
            // afterwards instead of reusing the pointer, and lastStart moves only if the tween was
            // accepted, so a later Join still lines up with the last item that went in.
            const float start = s->duration;
            if (m->Nest(index_, tween, start)) {
                m->At(index_).lastStart = start;
            }
        }
    }
    return *this;
}

Sequence& Sequence::Join(Tween tween) {
    if (TweenModule* m = Existing()) {
        if (auto* s = m->Find(*this)) {
            // AppendInterval leaves lastStart alone, so a tween joined after an interval starts
            // with the last appended tween, not after the gap.
            m->Nest(index_, tween, s->lastStart);
        }
    }
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, Tween tween) {
    if (TweenModule* m = Existing(); m && m->Find(*this)) {
        m->Nest(index_, tween, atSeconds);
    }
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (TweenModule* m = Existing()) {
        if (auto* s = m->Find(*this)) {
            // Placed at the present end, so tweens appended later do not push the callback back.
            m->AddCallback(index_, s->duration, std::move(callback));
        }
    }
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    if (TweenModule* m = Existing(); m && m->Find(*this)) {
        m->AddCallback(index_, atSeconds, std::move(callback));
    }
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (TweenModule* m = Existing()) {
        if (auto* s = m->Find(*this)) {
            // An interval is just extra length with no item behind it; a negative one counts as 0
            // and cannot pull the end back.
            s->duration += seconds > 0.0f ? seconds : 0.0f;
        }
    }
    return *this;
}

Tween Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float endValue,
                 float duration) {
    Tween handle;
    TweenModule& m = Module();
    // Make also fills in the handle. The getter is stored, not called, so the start value is not
    // fixed here.
    TweenModule::Record& r = m.At(m.Make(TweenModule::Kind::Float, duration, handle));
    r.getter = std::move(getter);
    r.setter = std::move(setter);
    r.to = endValue;
    return handle;
}

Tween Tweens::To(const Object& target, std::function<float()> getter, std::function<void(float)> setter,
                 float endValue, float duration) {
    Tween handle = To(std::move(getter), std::move(setter), endValue, duration);
    handle.SetLink(target);
    return handle;
}

Tween Tweens::Scale(Transform& target, Vector3 endValue, float duration) {
    Tween handle;
    TweenModule& m = Module();
    TweenModule::Record& r = m.At(m.Make(TweenModule::Kind::Scale, duration, handle));
    r.transform = Ref<Transform>(&target);
    // Bound to the transform itself from the start, so the tween ends with it without a SetLink
    // call.
    r.link = Ref<Object>(&target);
    r.linked = true;
    r.toScale = endValue;
    return handle;
}

::canopy::Sequence Tweens::Sequence() {
    ::canopy::Sequence handle;
    // Starts with length 0; the items added later give it its duration.
    Module().Make(TweenModule::Kind::Sequence, 0.0f, handle);
    return handle;
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback, bool ignoreTimeScale) {
    Tween handle;
    TweenModule& m = Module();
    // The delay is passed as the record's duration, so Duration() on this handle reports the
    // waiting time.
    TweenModule::Record& r = m.At(m.Make(TweenModule::Kind::Call, delay, handle));
    r.action = std::move(callback);
    r.realTime = ignoreTimeScale;
    return handle;
}

// Uses Existing(), as do the two queries below: with no engine or module there is nothing to kill,
// and the answer is 0.
int Tweens::Kill(const Object& target, bool complete) {
    TweenModule* m = Existing();
    return m ? m->KillTarget(target, complete) : 0;
}

bool Tweens::IsTweening(const Object& target) {
    TweenModule* m = Existing();
    return m && m->IsTweening(target);
}

int Tweens::activeCount() {
    TweenModule* m = Existing();
    return m ? m->activeCount() : 0;
}

Ease Tweens::DefaultEase() {
    return Module().defaultEase;
}

void Tweens::SetDefaultEase(Ease ease) {
    Module().defaultEase = ease;
}

}  // namespace canopy

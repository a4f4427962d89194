/*
 * Drives the umbrella's look: two blend shape weights show how far it is closed or broken, and the
 * scale of two objects shows its size. Open, Close and SetOpenVal choose the state; Update eases
 * the partly open one, while tweens carry the full opening and closing. Shrinking below minSize
 * breaks it, and from then on Close, SetOpenVal and DecreaseSize do nothing until IncreaseSize
 * repairs it.
 */
#include "game/umbrella.h"

#include "platform/content/type_registry.h"
#include "platform/core/time.h"
#include "platform/math/mathf.h"
#include "platform/math/vector3.h"

namespace {
constexpr float kShapeDuration = 0.2f;
constexpr float kSizeDuration = 0.2f;
constexpr float kOpenSmoothTime = 0.1f;
constexpr float kDecreaseFeedbackPause = 0.5f;  // real seconds between two shrink effects
}  // namespace

void Umbrella::Start() {
    _size = 1.0f;
    _canPlayDecreaseFeedback = true;
}

void Umbrella::Update() {
    // Only the partly open state is eased here; in the others tweens write the closed shape, and a
    // second writer would fight them.
    if (_state != EUmbrellaState::MidOpened) {
        return;
    }
    _openVal = canopy::Mathf::SmoothDamp(_openVal, _targetOpenVal, _openVelocity, kOpenSmoothTime,
                                         canopy::Time::deltaTime());
    // The weight measures closedness, so it runs against the open value: 0.25 open gives a weight
    // of 75.
    SetShapeWeight(kClosedShape, 100.0f - 100.0f * _openVal);
}

float Umbrella::ShapeWeight(int index) const {
    const canopy::SkinnedMeshRenderer* mesh = umbrellaSkinnedMeshRenderer.Get();
    return mesh && index < mesh->blendShapeCount() ? mesh->GetBlendShapeWeight(index) : 0.0f;
}

void Umbrella::SetShapeWeight(int index, float weight) {
    // A mesh without the two shapes is a content error the umbrella survives: it just shows nothing.
    canopy::SkinnedMeshRenderer* mesh = umbrellaSkinnedMeshRenderer.Get();
    if (mesh && index < mesh->blendShapeCount()) {
        mesh->SetBlendShapeWeight(index, weight);
    }
}

// The start weight is read through the getter, so a tween sets out from the shape's present
// weight.
canopy::Tween Umbrella::TweenShape(int index, float to, float duration) {
    return canopy::Tweens::To(
        *this, [this, index] { return ShapeWeight(index); },
        [this, index](float w) { SetShapeWeight(index, w); }, to, duration);
}

void Umbrella::Play(const canopy::Ref<canopy::EffectPlayer>& feedbacks) {
    if (canopy::EffectPlayer* player = feedbacks.Get()) {
        player->PlayFeedbacks();
    }
}

void Umbrella::Open() {
    if (_state == EUmbrellaState::Opened) {
        return;
    }
    _state = EUmbrellaState::Opened;
    _targetOpenVal = 1.0f;
    TweenShape(kClosedShape, 0.0f, kShapeDuration);
    Play(openFeedbacks);
}

void Umbrella::Close() {
    if (_state == EUmbrellaState::Closed || _broken) {
        return;
    }
    // Lets a later partial opening ease up from fully closed.
    _openVal = 0.0f;
    _state = EUmbrellaState::Closed;
    _targetOpenVal = 0.0f;
    SetShapeWeight(kBrokenShape, 0.0f);
    TweenShape(kClosedShape, 100.0f, kShapeDuration);
    Play(closeFeedbacks);
}

void Umbrella::SetOpenVal(float val, bool updateState) {
    if (_broken) {
        return;
    }
    _targetOpenVal = val;
    // A value of 0.1 or less never starts the partly open state, but it still moves the target, so
    // an umbrella already in that state eases nearly shut without becoming Closed.
    if (val > 0.1f && updateState) {
        _state = EUmbrellaState::MidOpened;
    }
}

void Umbrella::DecreaseSize(float amount, bool forceClosed, bool tween) {
    if (_broken || (_state == EUmbrellaState::Closed && !forceClosed)) {
        return;
    }
    _size -= amount;
    // Landing exactly on minSize does not break it. With a minSize of 0.5, a size of 0.75 less
    // 0.25 only shrinks; less 0.5 it would be 0.25, so it is held at 0.5 and breaks.
    if (_size < minSize) {
        _size = minSize;
        Break();
        return;
    }
    // Repeated small decreases would restart the effect each time; the flag holds it back until
    // the delayed call sets it again.
    if (_canPlayDecreaseFeedback) {
        Play(decreaseFeedbacks);
        _canPlayDecreaseFeedback = false;
        canopy::Tweens::DelayedCall(
            kDecreaseFeedbackPause, [this] { _canPlayDecreaseFeedback = true; }, true)
            .SetLink(*this);
    }
    if (tween) {
        UpdateSize();
    } else {
        if (umbrella) {
            umbrella->SetLocalScale({_size, _size, _size});
        }
        // The stick changes along y only, so it gets shorter or longer but not thicker.
        if (umbrellaStick) {
            umbrellaStick->SetLocalScale({1.0f, _size, 1.0f});
        }
    }
}

void Umbrella::IncreaseSize(float amount) {
    _size += amount;
    // Repair comes before the cap, so growth mends a broken umbrella even when it passes maxSize.
    // Breaking left the size at minSize, and growth counts from there.
    if (_broken) {
        Repair();
    }
    if (_size > maxSize) {
        _size = maxSize;
        return;
    }
    Play(increaseFeedbacks);
    UpdateSize();
}

void Umbrella::Break() {
    _broken = true;
    // Break leaves the state alone; with both values at 1, an Update still in the partly open
    // state has no closed target to return to.
    _targetOpenVal = 1.0f;
    _openVal = 1.0f;
    // Appended tweens run in turn: 0.2 s to open, 0.2 s to show the damage, then the effects at
    // about 0.4 s.
    canopy::Sequence sequence = canopy::Tweens::Sequence();
    sequence.Append(TweenShape(kClosedShape, 0.0f, kShapeDuration))
        .Append(TweenShape(kBrokenShape, 100.0f, kShapeDuration))
        .SetLink(*this)
        .OnComplete([this] { Play(breakFeedbacks); });
}

void Umbrella::Repair() {
    _broken = false;
    TweenShape(kBrokenShape, 0.0f, kShapeDuration);
    _state = EUmbrellaState::Opened;
}

void Umbrella::UpdateSize() {
    // A size change during the last one replaces it, so two tweens never pull the same scale to
    // different sizes.
    if (_sizeTween.IsPlaying()) {
        _sizeTween.Kill();
    }
    _sizeTween = canopy::Tweens::Sequence();
    if (umbrella) {
        _sizeTween.Insert(
            0.0f, canopy::Tweens::Scale(*umbrella, canopy::Vector3(_size, _size, _size), kSizeDuration));
    }
    if (umbrellaStick) {
        _sizeTween.Insert(
            0.0f, canopy::Tweens::Scale(*umbrellaStick, canopy::Vector3(1.0f, _size, 1.0f), kSizeDuration));
    }
    _sizeTween.SetLink(*this);
}

CANOPY_REGISTER_TYPE(Umbrella, "Umbrella") {
    type.Field("umbrella", &Umbrella::umbrella)
        .Field("umbrellaStick", &Umbrella::umbrellaStick)
        .Field("umbrellaSkinnedMeshRenderer", &Umbrella::umbrellaSkinnedMeshRenderer)
        .Field("minSize", &Umbrella::minSize)
        .Field("maxSize", &Umbrella::maxSize)
        .Field("openFeedbacks", &Umbrella::openFeedbacks)
        .Field("closeFeedbacks", &Umbrella::closeFeedbacks)
        .Field("increaseFeedbacks", &Umbrella::increaseFeedbacks)
        .Field("decreaseFeedbacks", &Umbrella::decreaseFeedbacks)
        .Field("breakFeedbacks", &Umbrella::breakFeedbacks);
}

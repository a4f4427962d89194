#pragma once
// Transform: placement of a scene object relative to its parent, and the hierarchy itself.
// The world matrix is cached and recomputed lazily after a change anywhere above.

#include <cstdint>
#include <string_view>

#include "platform/core/component.h"
#include "platform/core/transform_watcher.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/quaternion.h"
#include "platform/math/vector3.h"

namespace canopy {

enum class Space { World, Self };

class Transform : public Component {
public:
    Transform() = default;

    [[nodiscard]] Vector3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vector3 p);
    [[nodiscard]] Quaternion localRotation() const { return localRotation_; }
    void SetLocalRotation(Quaternion q);
    [[nodiscard]] Vector3 localScale() const { return localScale_; }
    void SetLocalScale(Vector3 s);
    [[nodiscard]] Vector3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void SetLocalEulerAngles(Vector3 e) { SetLocalRotation(Quaternion::Euler(e)); }
    void SetLocalPositionAndRotation(Vector3 p, Quaternion q);

    [[nodiscard]] Vector3 position() const;
    void SetPosition(Vector3 p);
    [[nodiscard]] Quaternion rotation() const;
    void SetRotation(Quaternion q);
    [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
    void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }
    void SetPositionAndRotation(Vector3 p, Quaternion q);
    // World scale as far as a TRS hierarchy can express it (exact without skewed parents).
    [[nodiscard]] Vector3 lossyScale() const;

    [[nodiscard]] const Matrix4x4& localToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    [[nodiscard]] Vector3 TransformPoint(Vector3 p) const { return localToWorldMatrix().MultiplyPoint3x4(p); }
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 p) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 d) const { return rotation() * d; }
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 d) const {
        return Quaternion::Inverse(rotation()) * d;
    }
    [[nodiscard]] Vector3 TransformVector(Vector3 v) const { return localToWorldMatrix().MultiplyVector(v); }
    [[nodiscard]] Vector3 InverseTransformVector(Vector3 v) const {
        return worldToLocalMatrix().MultiplyVector(v);
    }

    [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
    [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }
    [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
    void SetForward(Vector3 f) { SetRotation(Quaternion::LookRotation(f)); }

    void Translate(Vector3 delta, Space relativeTo = Space::Self);
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self);
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up());

    // Hierarchy. Children are kept in order; the scene object owns its children.
    [[nodiscard]] Transform* parent() const;
    // worldPositionStays keeps the world placement; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);
    [[nodiscard]] int childCount() const;
    // Throws std::out_of_range for an index outside [0, childCount()).
    [[nodiscard]] Transform& GetChild(int index) const;
    [[nodiscard]] int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    [[nodiscard]] Transform& root() const;
    [[nodiscard]] bool IsChildOf(const Transform& other) const;
    // A direct child by name, or a path of names separated by '/'.
    [[nodiscard]] Transform* Find(std::string_view path) const;

    // Set whenever the world placement changes; users clear it.
    [[nodiscard]] bool hasChanged() const { return hasChanged_; }
    void SetHasChanged(bool v) { hasChanged_ = v; }
    // Bumped on every change of the world placement, for systems that mirror transforms.
    [[nodiscard]] std::uint32_t version() const { return version_; }
    // Process-wide counts, for the UI, which lays itself out again only when one has moved:
    // changes of placement of any UI rectangle (a RectTransform, itself or through a parent), and
    // changes of parent or sibling order of any transform.
    [[nodiscard]] static std::uint64_t rectChangeCount() noexcept { return rectChanges_; }
    [[nodiscard]] static std::uint64_t hierarchyChangeCount() noexcept { return hierarchyChanges_; }

    // For systems that mirror transforms: `watcher` hears of changes (see TransformWatcher). A
    // transform has one watcher, counted: each AddWatch needs its RemoveWatch.
    void AddWatch(TransformWatcher& watcher) {
        watcher_ = &watcher;
        ++watchCount_;
    }
    void RemoveWatch() {
        if (watchCount_ > 0 && --watchCount_ == 0) {
            watcher_ = nullptr;
            changePending_ = false;
        }
    }
    // The watcher has taken the last change in: it hears of the next one.
    void AcknowledgeChange() { changePending_ = false; }
    // Tells the watcher, if there is one and it has taken in the last change.
    void NotifyWatcher() {
        if (watcher_ && !changePending_) {
            changePending_ = true;
            watcher_->OnTransformChanged(*this);
        }
    }

protected:
    friend class SceneObject;
    friend class RectTransform;
    friend class Engine;
    // Marks this transform and everything below as moved.
    void Invalidate();
    virtual void OnLocalPositionSet() {}
    virtual void OnParentChanged() {}
    bool isRect_ = false;

private:
    Vector3 localPosition_{};
    Quaternion localRotation_{};
    Vector3 localScale_{1.0f, 1.0f, 1.0f};
    mutable Matrix4x4 world_{};
    mutable Quaternion worldRotation_{};
    mutable bool dirty_ = true;
    bool hasChanged_ = true;
    bool changePending_ = false;  // the watcher has been told and not yet acknowledged
    std::uint32_t version_ = 1;
    std::uint32_t watchCount_ = 0;
    TransformWatcher* watcher_ = nullptr;
    // One engine runs at a time, on one thread: plain counters.
    static inline std::uint64_t rectChanges_ = 0;
    static inline std::uint64_t hierarchyChanges_ = 0;
};

}  // namespace canopy

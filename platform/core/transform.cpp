/*
 * Keeps local position, rotation and scale as the source of truth and derives world values from
 * them on demand. Setters in world space convert to local values through the parent, then
 * Invalidate marks the whole subtree and tells watchers; the next world read rebuilds matrices
 * from the nearest clean ancestor down. Parent and sibling changes move the owning pointer between
 * child lists or scene roots, so the links in SceneObject and the cached placement here have to
 * change together.
 */
#include "platform/core/transform.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace canopy {

// Walks the whole subtree even where it is already dirty, because versions and change flags must
// record each move, not just the first since the last read. A watcher is told before the children
// below are marked, so a child's cached world values may still be old at that moment.
void Transform::Invalidate() {
    dirty_ = true;
    hasChanged_ = true;
    ++version_;
    if (isRect_) {
        ++rectChanges_;
    }
    NotifyWatcher();
    for (const auto& child : sceneObject().children_) {
        child->transform_->Invalidate();
    }
}

void Transform::SetLocalPosition(Vector3 p) {
    localPosition_ = p;
    // The hook runs before Invalidate, so whatever a subclass derives from the new position is in
    // place when watchers hear of the change.
    OnLocalPositionSet();
    Invalidate();
}

void Transform::SetLocalRotation(Quaternion q) {
    localRotation_ = q;
    Invalidate();
}

void Transform::SetLocalScale(Vector3 s) {
    localScale_ = s;
    Invalidate();
}

void Transform::SetLocalPositionAndRotation(Vector3 p, Quaternion q) {
    localPosition_ = p;
    localRotation_ = q;
    OnLocalPositionSet();
    Invalidate();
}

const Matrix4x4& Transform::localToWorldMatrix() const {
    if (dirty_) {
        const Matrix4x4 local = Matrix4x4::TRS(localPosition_, localRotation_, localScale_);
        if (const Transform* p = parent()) {
            // This call refreshes the parent first, recursing up to the nearest clean ancestor.
            // The rotation is multiplied separately rather than extracted from the matrix, so
            // scale and skew do not disturb it.
            world_ = p->localToWorldMatrix() * local;
            worldRotation_ = p->worldRotation_ * localRotation_;  // the parent is clean now
        } else {
            world_ = local;
            worldRotation_ = localRotation_;
        }
        dirty_ = false;
    }
    return world_;
}

Vector3 Transform::position() const {
    return localToWorldMatrix().GetPosition();
}

// The matrix is requested only for its side effect: it brings worldRotation_ up to date.
Quaternion Transform::rotation() const {
    (void)localToWorldMatrix();
    return worldRotation_;
}

Vector3 Transform::lossyScale() const {
    const Transform* p = parent();
    if (!p) {
        return localScale_;
    }
    // Multiplies per axis and ignores rotation: a parent scale of (2, 1, 1) and a local scale of
    // (3, 1, 1) give (6, 1, 1).
    return Vector3::Scale(p->lossyScale(), localScale_);
}

Vector3 Transform::InverseTransformPoint(Vector3 p) const {
    return localToWorldMatrix().inverse().MultiplyPoint3x4(p);
}

void Transform::SetPosition(Vector3 p) {
    if (const Transform* parentT = parent()) {
        SetLocalPosition(parentT->InverseTransformPoint(p));
    } else {
        SetLocalPosition(p);
    }
}

void Transform::SetRotation(Quaternion q) {
    if (const Transform* parentT = parent()) {
        // World rotation is parent * local, so the inverse of the parent's goes on the left to
        // solve for the local one.
        SetLocalRotation(Quaternion::Inverse(parentT->rotation()) * q);
    } else {
        SetLocalRotation(q);
    }
}

void Transform::SetPositionAndRotation(Vector3 p, Quaternion q) {
    // The same local values as SetPosition then SetRotation (neither depends on the other), with
    // one walk below instead of two: a body's write-back does this for every moving body, every
    // step.
    if (const Transform* parentT = parent()) {
        localPosition_ = parentT->InverseTransformPoint(p);
        localRotation_ = Quaternion::Inverse(parentT->rotation()) * q;
    } else {
        localPosition_ = p;
        localRotation_ = q;
    }
    OnLocalPositionSet();
    Invalidate();
}

void Transform::Translate(Vector3 delta, Space relativeTo) {
    if (relativeTo == Space::Self) {
        // The delta is only rotated into world space, not scaled, so the distance moved does not
        // depend on the object's scale.
        SetPosition(position() + TransformDirection(delta));
    } else {
        SetPosition(position() + delta);
    }
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) {
    const Quaternion r = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the world case below
        // multiplies on the left, to turn about the world's.
        SetLocalRotation(localRotation_ * r);
    } else {
        SetRotation(r * rotation());
    }
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    const Vector3 dir = worldPosition - position();
    // A target exactly at this position gives no direction to face, so the rotation is left alone.
    if (dir.sqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(dir, worldUp));
    }
}

Transform* Transform::parent() const {
    SceneObject* p = sceneObject().parent_;
    return p ? p->transform_ : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    SceneObject& self = sceneObject();
    SceneObject* oldParent = self.parent_;
    SceneObject* target = newParent ? &newParent->sceneObject() : nullptr;
    if (target == oldParent) {
        return;
    }
    // The walk starts at the target itself, so parenting an object to itself is refused too. A
    // cycle here would make every upward walk endless.
    for (SceneObject* a = target; a; a = a->parent_) {
        if (a == &self) {
            Log::Error("Cannot parent '{}' under its own descendant '{}'", self.name(), target->name());
            return;
        }
    }
    // World values must be read before the links change, since they are computed through the old
    // parent.
    const Vector3 worldPos = position();
    const Quaternion worldRot = rotation();
    const Vector3 worldScale = lossyScale();
    ++hierarchyChanges_;

    // Take ownership out of the old place.
    auto& from = oldParent ? oldParent->children_ : self.scene_->roots_;
    auto it = std::find_if(from.begin(), from.end(), [&](const auto& p) { return p.get() == &self; });
    // Ownership is held in this local while the object is in neither list, so erasing the emptied
    // slot does not destroy it.
    std::unique_ptr<SceneObject> owned = std::move(*it);
    from.erase(it);

    // With no new parent, the object becomes a root of the scene it is already in.
    Scene* scene = target ? target->scene_ : self.scene_;
    self.parent_ = target;
    if (target) {
        target->children_.push_back(std::move(owned));
    } else {
        scene->roots_.push_back(std::move(owned));
    }
    if (scene != self.scene_) {
        struct Walk {
            static void Run(SceneObject& x, Scene* s) {
                x.scene_ = s;
                for (const auto& c : x.children_) {
                    Run(*c, s);
                }
            }
        };
        // Each object stores its own scene pointer, so a move between scenes has to update the
        // whole subtree.
        Walk::Run(self, scene);
    }
    if (self.unlinkPending_) {
        Engine::Current().MarkForUnlink(self, {});  // destroyed in the open batch: it leaves this list
    }

    if (worldPositionStays) {
        if (newParent) {
            localPosition_ = newParent->InverseTransformPoint(worldPos);
            localRotation_ = Quaternion::Inverse(newParent->rotation()) * worldRot;
            const Vector3 ps = newParent->lossyScale();
            // Divides out the new parent's scale: a world scale of 6 under a parent scale of 2
            // becomes 3. An axis the parent flattens to 0 cannot be recovered and gets 0, avoiding
            // a division by zero.
            localScale_ = {ps.x != 0 ? worldScale.x / ps.x : 0, ps.y != 0 ? worldScale.y / ps.y : 0,
                           ps.z != 0 ? worldScale.z / ps.z : 0};
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values were kept, because the world placement now depends on a
    // different parent.
    Invalidate();
    OnParentChanged();

    // Activation comes last, so it works on an object already linked and placed. A root counts as
    // under an active parent when its scene is loaded, and an object being destroyed is not
    // switched on again.
    const bool parentActive = target ? target->activeInHierarchy_ : scene->isLoaded();
    const bool nowActive = self.activeSelf_ && parentActive && !self.destroying_;
    if (nowActive != self.activeInHierarchy_) {
        Engine& engine = Engine::Current();
        if (nowActive) {
            engine.ActivateSubtree(self, {});
        } else {
            engine.DeactivateSubtree(self, {});
        }
    }
}

int Transform::childCount() const {
    return static_cast<int>(sceneObject().children_.size());
}

Transform& Transform::GetChild(int index) const {
    const auto& children = sceneObject().children_;
    if (index < 0 || index >= static_cast<int>(children.size())) {
        throw std::out_of_range("Transform child out of bounds");
    }
    return *children[static_cast<std::size_t>(index)]->transform_;
}

int Transform::GetSiblingIndex() const {
    const SceneObject& self = sceneObject();
    const auto& list = self.parent_ ? self.parent_->children_ : self.scene_->roots_;
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (list[i].get() == &self) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(int index) {
    SceneObject& self = sceneObject();
    auto& list = self.parent_ ? self.parent_->children_ : self.scene_->roots_;
    const int from = GetSiblingIndex();
    const int last = static_cast<int>(list.size()) - 1;
    // Out-of-range indices are clamped to the first or last place instead of failing.
    const int to = index < 0 ? 0 : (index > last ? last : index);
    if (from == to) {
        return;
    }
    ++hierarchyChanges_;
    std::unique_ptr<SceneObject> owned = std::move(list[static_cast<std::size_t>(from)]);
    list.erase(list.begin() + from);
    // The index is the final position, counted after the removal: moving A from 0 to 2 in [A, B,
    // C, D] gives [B, C, A, D]. Order does not affect placement, so nothing is invalidated.
    list.insert(list.begin() + to, std::move(owned));
}

void Transform::SetAsLastSibling() {
    // Any index past the end is clamped to the last place, so a huge one will do.
    SetSiblingIndex(1 << 30);
}

Transform& Transform::root() const {
    const SceneObject* o = &sceneObject();
    while (o->parent_) {
        o = o->parent_;
    }
    return *o->transform_;
}

bool Transform::IsChildOf(const Transform& other) const {
    // Starts at this object, so a transform counts as a child of itself.
    for (const SceneObject* o = &sceneObject(); o; o = o->parent_) {
        if (o == &other.sceneObject()) {
            return true;
        }
    }
    return false;
}

// Takes the first child matching each name and does not backtrack: if two children are called "a"
// and only the second contains "b", "a/b" finds nothing. Inactive children are matched as well. An
// empty path returns nullptr, and a trailing slash is ignored.
Transform* Transform::Find(std::string_view path) const {
    const SceneObject* current = &sceneObject();
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (const auto& c : current->children_) {
            if (c->name() == name) {
                next = c.get();
                break;
            }
        }
        if (!next) {
            return nullptr;
        }
        current = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current == &sceneObject() ? nullptr : current->transform_;
}

}  // namespace canopy

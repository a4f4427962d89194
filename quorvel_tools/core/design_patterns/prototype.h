#pragma once

#include <algorithm>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/rect_transform.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace QuorvelTools::Core::DesignPatterns {

/// Prototype<T>: a component placed in a scene becomes a hidden template from which copies are made
/// on demand and recycled. Clone() hands out a copy; Unclone() gives it back to the template's pool,
/// from which copies are reused last in, first out.
///
/// Copies are deep copies of the template's scene object through the content registry, so the
/// components to be copied (T among them) must be registered types; their registered fields are
/// copied and references inside the copied tree point at the copies.
template <class T>
class Prototype : public canopy::Behaviour {
public:
    /// The template at the root of the copy chain.
    [[nodiscard]] T* Original() { return original(); }
    /// True for the template, and for a copy whose template has been destroyed.
    [[nodiscard]] bool IsOriginal() const { return isOriginal(); }

    /// An active copy: the last one given back, or a new one. Called on the template. nullptr (and an
    /// error) when T is not a registered type and cannot be copied.
    T* Clone() {
        T* copy = nullptr;
        while (!poolClones.empty() && !copy) {
            // A pooled copy destroyed by someone else is dropped rather than handed out.
            copy = poolClones.back().Get();
            poolClones.pop_back();
        }
        if (!copy) {
            copy = MakeCopy();
            if (!copy) {
                return nullptr;
            }
        }
        copy->sceneObject().SetActive(true);
        Base(copy)->OnClone();
        return copy;
    }

    /// Gives this copy back to its template's pool; nothing for the template itself, nor for a copy
    /// that is already given back (pooled twice, it would later be handed to two owners at once).
    void Unclone() {
        if (isOriginal()) {
            return;
        }
        std::vector<canopy::Ref<T>>& pool = Base(original())->poolClones;
        if (std::any_of(pool.begin(), pool.end(), [&](const canopy::Ref<T>& p) { return p == Self(); })) {
            return;
        }
        sceneObject().SetActive(false);
        OnUnclone();
        pool.emplace_back(Self());
    }

protected:
    /// The same as Original() and IsOriginal(), for subclasses that redeclare those names.
    ///@{
    [[nodiscard]] T* original() {
        T* from = clonedFrom.Get();
        return from ? Base(from)->original() : Self();
    }
    [[nodiscard]] bool isOriginal() const { return !clonedFrom; }
    ///@}

    /// On a copy each time it is handed out, after it has been activated.
    virtual void OnClone() = 0;
    /// On a copy each time it is given back, after it has been deactivated.
    virtual void OnUnclone() = 0;

    /// Engine hook: the template hides itself as it starts, so only its copies are ever seen.
    void Start() override {
        if (isOriginal()) {
            sceneObject().SetActive(false);
        }
    }

    /// Pooled copies go with the template; copies handed out stay.
    void OnDestroy() override {
        for (const canopy::Ref<T>& pooled : poolClones) {
            if (T* copy = pooled.Get()) {
                canopy::Object::Destroy(copy->sceneObject());
            }
        }
        poolClones.clear();
    }

private:
    T* Self() { return static_cast<T*>(this); }
    /// Reaches this class's own members of another instance, whatever T redeclares.
    static Prototype* Base(T* other) { return static_cast<Prototype*>(other); }

    T* MakeCopy() {
        canopy::Transform& source = transform();
        canopy::SceneObject& object = canopy::Content::Instantiate(sceneObject(), source.parent());
        canopy::Transform& placed = object.transform();
        placed.SetParent(source.parent(), false);
        placed.SetLocalPosition(source.localPosition());
        placed.SetLocalRotation(source.localRotation());
        placed.SetLocalScale(source.localScale());
        auto* sourceRect = dynamic_cast<canopy::RectTransform*>(&source);
        auto* placedRect = dynamic_cast<canopy::RectTransform*>(&placed);
        if (sourceRect && placedRect) {
            placedRect->SetAnchorMin(sourceRect->anchorMin());
            placedRect->SetAnchorMax(sourceRect->anchorMax());
            placedRect->SetPivot(sourceRect->pivot());
            placedRect->SetSizeDelta(sourceRect->sizeDelta());
        }
        T* copy = object.GetComponent<T>();
        if (!copy) {
            // T is not a registered type, so the copy came without it: no half-made copy stays.
            canopy::Log::Error("Prototype: cannot copy '{}': its class is not a registered content type",
                               sceneObject().name());
            canopy::Object::DestroyImmediate(object);
            return nullptr;
        }
        Base(copy)->clonedFrom = Self();
        return copy;
    }

    canopy::Ref<T> clonedFrom;
    std::vector<canopy::Ref<T>> poolClones;
};

}  // namespace QuorvelTools::Core::DesignPatterns

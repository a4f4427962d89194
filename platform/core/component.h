#pragma once
// Component: a part of a scene object. The scene object owns it; everyone else holds Ref<T>.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace canopy {

class SceneObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;
    // A copy would share the original's place in the engine's lists; content copies components
    // field by field through the type registry instead.
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    [[nodiscard]] SceneObject& sceneObject() const { return *owner_; }
    [[nodiscard]] Transform& transform() const;
    // A component is named after its scene object.
    [[nodiscard]] const std::string& name() const override;
    void SetName(std::string name) override;
    [[nodiscard]] const std::string& tag() const;
    [[nodiscard]] bool CompareTag(std::string_view tag) const;

    template <class T>
    [[nodiscard]] T* GetComponent() const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponents() const;
    template <class T>
    [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    [[nodiscard]] T* GetComponentInParent(bool includeInactive = false) const;

    // Lower runs first within a frame phase; ties run in creation order. Read once, when the
    // component is added. The tool library's execution-order attribute overrides this.
    [[nodiscard]] virtual int ExecutionOrder() const { return 0; }

    // Creation order across the engine, the tie-breaker of execution order.
    [[nodiscard]] std::uint64_t creationIndex() const { return creationIndex_; }

protected:
    void RequestDestroy() override;
    void DestroyNow() override;

private:
    friend class SceneObject;
    friend class Engine;
    friend class Behaviour;
    SceneObject* owner_ = nullptr;
    std::uint64_t creationIndex_ = 0;
    int order_ = 0;  // cached ExecutionOrder()
    bool destroying_ = false;
    bool isBehaviour_ = false;  // set once, when the component is added
};

}  // namespace canopy

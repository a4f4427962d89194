#pragma once
// ContentEvent: an argument-less event that content can wire up, in the manner of an editor's
// configurable events. It holds persistent calls (a scene object and the name of an operation
// registered with ComponentOperations, called on that object's components) and run-time listeners.
// Invoke calls the persistent calls in file order, then the listeners in the order added.
//
// In a file: "onTrigger": [{"target": {"ref": 12}, "operation": "Lose"}]
//
// Chosen over storing std::function in content: a file can only name objects of the same file (by
// local id) and operations registered by name; a dangling target is refused at load, an operation
// that nothing on the target offers is reported when called.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/content/type_registry.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"

namespace canopy {

struct PersistentCall {
    Ref<SceneObject> target;
    std::string operation;
};

class ContentEvent {
public:
    std::vector<PersistentCall> calls;  // set by content
    Event<> listeners;                  // added by code

    ListenerToken AddListener(std::function<void()> fn) { return listeners.Add(std::move(fn)); }
    template <class T, class R>
    ListenerToken AddListener(T* object, R (T::*method)()) {
        return listeners.Add(object, method);
    }
    bool RemoveListener(ListenerToken token) { return listeners.Remove(token); }
    template <class T, class R>
    bool RemoveListener(T* object, R (T::*method)()) {
        return listeners.Remove(object, method);
    }

    // A call whose target is gone or whose operation nobody on it offers logs a warning.
    void Invoke() const;
    void operator()() const { Invoke(); }
    [[nodiscard]] bool Empty() const { return calls.empty() && listeners.Empty(); }
};

template <>
struct FieldTraits<PersistentCall> {
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = true;
    static Json Write(const PersistentCall& c, WriteContext& ctx);
    static void Read(const Json& j, PersistentCall& out, ReadContext& ctx);
    static void Remap(PersistentCall& c, const RemapTable& table) {
        FieldTraits<Ref<SceneObject>>::Remap(c.target, table);
    }
};

// Only the persistent calls are content; run-time listeners belong to the live object.
template <>
struct FieldTraits<ContentEvent> {
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr bool kHasReferences = true;
    static Json Write(const ContentEvent& e, WriteContext& ctx) {
        return FieldTraits<std::vector<PersistentCall>>::Write(e.calls, ctx);
    }
    static void Read(const Json& j, ContentEvent& out, ReadContext& ctx) {
        FieldTraits<std::vector<PersistentCall>>::Read(j, out.calls, ctx);
    }
    static void Remap(ContentEvent& e, const RemapTable& table) {
        FieldTraits<std::vector<PersistentCall>>::Remap(e.calls, table);
    }
};

}  // namespace canopy

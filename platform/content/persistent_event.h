#pragma once
// PersistentEvent: an editor-configured event. Content writes its listeners as a list of
// {"target": {"ref": id}, "method": "Name"}, bound through the type registry's method table when
// the file is read (a method the target does not offer refuses the file); code adds listeners of
// its own as to any Event. Invoke calls the bound listeners first, in file order, then the others.
//
// A target that is a scene object binds to the first of its components that offers the method,
// so content may name either the object or the component.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/content/type_registry_fwd.h"
#include "platform/core/event.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"

namespace canopy {

class PersistentEvent {
public:
    struct Call {
        Ref<Object> target;
        std::string method;
    };

    // Binds a listener by name; false (and nothing added) when the target does not offer it.
    bool AddPersistent(Object& target, std::string method);
    [[nodiscard]] const std::vector<Call>& persistentCalls() const { return calls_; }
    void ClearPersistent() { calls_.clear(); }

    ListenerToken AddListener(Event<>::Function fn) { return listeners_.Add(std::move(fn)); }
    bool RemoveListener(ListenerToken token) { return listeners_.Remove(token); }
    void RemoveAllListeners() { listeners_.Clear(); }
    [[nodiscard]] Event<>& listeners() { return listeners_; }

    // Dead targets are skipped.
    void Invoke() const;

    // The target's own or component binding for `method`, or nullptr when there is none.
    [[nodiscard]] static Object* ResolveTarget(Object& target, std::string_view method);

private:
    friend struct FieldTraits<PersistentEvent>;
    std::vector<Call> calls_;
    Event<> listeners_;
};

template <>
struct FieldTraits<PersistentEvent> {
    static constexpr FieldKind kKind = FieldKind::List;
    static constexpr bool kHasReferences = true;
    static Json Write(const PersistentEvent& e, WriteContext& ctx);
    static void Read(const Json& j, PersistentEvent& out, ReadContext& ctx);
    static void Remap(PersistentEvent& e, const RemapTable& table);
};

}  // namespace canopy

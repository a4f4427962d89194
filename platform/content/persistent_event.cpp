#include "platform/content/persistent_event.h"

#include "platform/content/type_registry.h"
#include "platform/core/component.h"
#include "platform/core/scene_object.h"

namespace canopy {

Object* PersistentEvent::ResolveTarget(Object& target, std::string_view method) {
    if (MethodTable::Find(target, method)) {
        return &target;
    }
    if (auto* object = dynamic_cast<SceneObject*>(&target)) {
        for (const auto& c : object->components()) {
            if (MethodTable::Find(*c, method)) {
                return c.get();
            }
        }
    }
    return nullptr;
}

bool PersistentEvent::AddPersistent(Object& target, std::string method) {
    Object* bound = ResolveTarget(target, method);
    if (!bound) {
        return false;
    }
    calls_.push_back({Ref<Object>(bound), std::move(method)});
    return true;
}

void PersistentEvent::Invoke() const {
    // A listener may change this event: by index, over the calls there were at the start (calls
    // added meanwhile wait for the next invoke, calls cleared meanwhile are skipped), without a copy
    // of the list (an event raised every frame would allocate every frame). The owner's object is
    // destroyed at the end of the frame at the earliest, so this event outlives the loop.
    const std::size_t count = calls_.size();
    for (std::size_t i = 0; i < count && i < calls_.size(); ++i) {
        const Call& c = calls_[i];
        if (Object* target = c.target.Get()) {
            // The method is found before the call, which may change the list.
            if (const MethodTable::Call* call = MethodTable::Find(*target, c.method)) {
                (*call)(*target);
            }
        }
    }
    listeners_.Invoke();
}

Json FieldTraits<PersistentEvent>::Write(const PersistentEvent& e, WriteContext& ctx) {
    Json out = Json::array();
    for (const PersistentEvent::Call& c : e.persistentCalls()) {
        const Object* target = c.target.Get();
        const bool isComponent = dynamic_cast<const Component*>(target) != nullptr;
        out.push_back({{"target", ctx.WriteReference(target, isComponent ? ReferenceKind::Component
                                                                         : ReferenceKind::SceneObject)},
                       {"method", c.method}});
    }
    return out;
}

void FieldTraits<PersistentEvent>::Read(const Json& j, PersistentEvent& out, ReadContext& ctx) {
    if (!j.is_array()) {
        ctx.Fail("expected a list of listeners [{\"target\": {\"ref\": id}, \"method\": \"Name\"}, ...]");
    }
    PersistentEvent read;
    read.listeners_ = out.listeners_;  // listeners added by code survive a re-read
    for (std::size_t i = 0; i < j.size(); ++i) {
        ReadScope item(ctx, i);
        const Json& entry = j[i];
        if (!entry.is_object() || !entry.contains("target") || !entry.contains("method") ||
            entry.size() != 2) {
            ctx.Fail("expected a listener {\"target\": {\"ref\": id}, \"method\": \"Name\"}");
        }
        Object* target = nullptr;
        {
            ReadScope at(ctx, "target");
            const Json& t = entry["target"];
            if (!t.is_object() || t.size() != 1 || !t.contains("ref") || !t["ref"].is_number_integer()) {
                ctx.Fail("expected a local reference {\"ref\": id}");
            }
            target = ctx.ResolveLocal(t["ref"].get<std::int64_t>());
            if (!target) {
                ctx.Fail("dangling reference: no object or component has id " + t["ref"].dump() +
                         " in this file");
            }
        }
        ReadScope at(ctx, "method");
        if (!entry["method"].is_string()) {
            ctx.Fail("expected a method name");
        }
        const std::string method = entry["method"].get<std::string>();
        if (!read.AddPersistent(*target, method)) {
            ctx.Fail("unknown method \"" + method + "\": the target \"" + target->name() +
                     "\" offers no such method");
        }
    }
    out.calls_ = std::move(read.calls_);
}

void FieldTraits<PersistentEvent>::Remap(PersistentEvent& e, const RemapTable& table) {
    for (PersistentEvent::Call& c : e.calls_) {
        if (c.target.GetUnchecked()) {
            if (Object* copy = table.Find(c.target.Handle())) {
                c.target = Ref<Object>(copy);
            }
        }
    }
}

}  // namespace canopy

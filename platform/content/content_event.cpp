/*
 * Runs the calls that content wired to an event and converts one such call to and from JSON.
 * Targets are resolved at the moment of the call, so a lost target or an operation nobody offers
 * costs a warning and the calls after it still run. Reading is stricter: a wrong shape, an extra
 * key or a missing one fails the file.
 */
#include "platform/content/content_event.h"

#include "platform/animation/component_operations.h"
#include "platform/core/log.h"

namespace canopy {

void ContentEvent::Invoke() const {
    for (const PersistentCall& call : calls) {
        SceneObject* target = call.target.Get();
        if (!target) {
            Log::Warning("ContentEvent: the target of \"{}\" is gone", call.operation);
            continue;
        }
        if (ComponentOperations::Invoke(*target, call.operation) == 0) {
            Log::Warning("ContentEvent: nothing on '{}' offers \"{}\"", target->Name(), call.operation);
        }
    }
    listeners.Invoke();
}

Json FieldTraits<PersistentCall>::Write(const PersistentCall& c, WriteContext& ctx) {
    return {{"target", FieldTraits<Ref<SceneObject>>::Write(c.target, ctx)}, {"operation", c.operation}};
}

void FieldTraits<PersistentCall>::Read(const Json& j, PersistentCall& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail("expected a call {\"target\": {\"ref\": id}, \"operation\": name}");
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (it.key() != "target" && it.key() != "operation") {
            ctx.Fail("unknown key \"" + it.key() + "\" in a call (expected target, operation)");
        }
    }
    // Must come before the reads below: operator[] on a const Json requires the key to exist.
    if (!j.contains("target") || !j.contains("operation")) {
        ctx.Fail("a call needs both a target and an operation");
    }
    {
        ReadScope at(ctx, "target");
        FieldTraits<Ref<SceneObject>>::Read(j["target"], out.target, ctx);
    }
    ReadScope at(ctx, "operation");
    FieldTraits<std::string>::Read(j["operation"], out.operation, ctx);
}

}  // namespace canopy

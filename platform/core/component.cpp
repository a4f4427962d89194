/*
 * Forwards a component's naming and tag queries to its owning scene object, and its destruction to
 * the running engine.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

namespace canopy {

Component::~Component() = default;

Transform& Component::transform() const {
    return owner_->transform();
}

const std::string& Component::name() const {
    // Without an owner, the component falls back on its own stored name.
    return owner_ ? owner_->name() : Object::name();
}

void Component::SetName(std::string name) {
    if (owner_) {
        owner_->SetName(std::move(name));
    } else {
        Object::SetName(std::move(name));
    }
}

const std::string& Component::tag() const {
    return owner_->tag();
}

bool Component::CompareTag(std::string_view tag) const {
    return owner_->CompareTag(tag);
}

// Only queues the component, until the engine's next FlushDestroyed; DestroyNow delivers OnDisable
// and OnDestroy before returning.
void Component::RequestDestroy() {
    Engine::Current().QueueDestroy(*this, {});
}

void Component::DestroyNow() {
    Engine::Current().DestroyComponentNow(*this, {});
}

}  // namespace canopy

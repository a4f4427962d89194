/*
 * Reaches the registry through the current engine; Find returns null where there is no engine to
 * ask.
 */
#include "platform/render/render_registry.h"

#include "platform/core/engine.h"

namespace canopy {

RenderRegistry& RenderRegistry::Current() {
    return Engine::Current().Module<RenderRegistry>();
}

RenderRegistry* RenderRegistry::Find() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindModule<RenderRegistry>() : nullptr;
}

}  // namespace canopy

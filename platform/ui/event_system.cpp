/*
 * Routes pointer-over queries to a callback kept in a private engine module, which the setter
 * obtains through Module and the query only looks up with FindModule.
 */
#include "platform/ui/event_system.h"

#include <utility>

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"

namespace canopy {

namespace {
// Keeps the provider with the engine that installed it.
class PointerOverState final : public EngineModule {
public:
    EventSystem::PointerOverProvider provider;
};
}  // namespace

bool EventSystem::IsPointerOverGameObject(int pointerId) {
    Engine* engine = Engine::TryCurrent();
    const PointerOverState* state = engine ? engine->FindModule<PointerOverState>() : nullptr;
    // Each test guards the next: calling an empty std::function would throw
    // std::bad_function_call.
    return state && state->provider && state->provider(pointerId);
}

void EventSystem::SetPointerOverProvider(PointerOverProvider provider) {
    Engine::Current().Module<PointerOverState>().provider = std::move(provider);
}

}  // namespace canopy

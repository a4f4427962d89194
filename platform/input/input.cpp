/*
 * Answers touch queries from the current engine's InputModule. The read-only queries go through
 * FindModule and see an empty list when there is no engine or no module, while module() asks the
 * engine for its module directly.
 */
#include "platform/input/input.h"

#include <stdexcept>

#include "platform/core/engine.h"

namespace canopy {

namespace {
const InputModule* FindModule() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FindModule<InputModule>() : nullptr;
}
}  // namespace

int Input::touchCount() {
    const InputModule* m = FindModule();
    return m ? static_cast<int>(m->touches().size()) : 0;
}

const Touch& Input::GetTouch(int index) {
    const InputModule* m = FindModule();
    // Without a module each index counts as out of range, in step with touchCount() being 0. The
    // reference handed back points into the module's own list, which the next input step rebuilds.
    if (!m || index < 0 || index >= static_cast<int>(m->touches().size())) {
        throw std::out_of_range("Input.GetTouch: index out of range");
    }
    return m->touches()[static_cast<std::size_t>(index)];
}

std::span<const Touch> Input::touches() {
    const InputModule* m = FindModule();
    return m ? std::span<const Touch>(m->touches()) : std::span<const Touch>();
}

InputModule& Input::module() {
    return Engine::Current().Module<InputModule>();
}

}  // namespace canopy

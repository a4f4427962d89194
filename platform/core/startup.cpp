/*
 * Static initialisers append hooks to one process-wide list; each engine later sorts its own copy
 * and calls every hook in it once, guarded by a flag on the engine.
 */
#include "platform/core/startup.h"

#include <algorithm>
#include <vector>

#include "platform/core/engine.h"

namespace canopy {
namespace {

struct Entry {
    std::string name;
    int order;
    int sequence;
    Startup::Hook hook;
};

// Built on first call, so a static initialiser in another source file can register before this
// file's own statics are set up.
std::vector<Entry>& Hooks() {
    static std::vector<Entry> hooks;
    return hooks;
}

}  // namespace

bool Startup::Register(std::string name, int order, Hook hook) {
    auto& hooks = Hooks();
    hooks.push_back({std::move(name), order, static_cast<int>(hooks.size()), hook});
    return true;
}

void Engine::RunStartup() {
    if (startupDone_) {
        return;
    }
    startupDone_ = true;
    // Sorting and looping over a copy means a hook that registers another cannot invalidate the
    // loop; the newcomer is not run for this engine.
    std::vector<Entry> hooks = Hooks();
    std::stable_sort(hooks.begin(), hooks.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const Entry& e : hooks) {
        e.hook();
    }
}

}  // namespace canopy

/*
 * Keeps the vibration service's state in an engine module and counts the pulses that would have
 * been played. Play counts one when the service is both initialised and enabled; its strength and
 * length are unused.
 */
#include "platform/services/haptics.h"

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"
#include "platform/core/log.h"

namespace canopy {
namespace {

// Per engine run, so that a restarted engine starts uninitialised.
struct HapticsState final : EngineModule {
    bool initialized = false;
    bool enabled = true;
    int pulses = 0;
};

HapticsState& State() {
    return Engine::Current().Module<HapticsState>();
}

}  // namespace

void Haptics::Initialize() {
    HapticsState& s = State();
    if (s.initialized) {
        return;
    }
    s.initialized = true;
    Log::Info("[Haptics] initialised");
}

bool Haptics::isInitialized() {
    return State().initialized;
}

void Haptics::Play(float /*intensity*/, float /*duration*/) {
    HapticsState& s = State();
    if (s.initialized && s.enabled) {
        ++s.pulses;
    }
}

int Haptics::pulseCount() {
    return State().pulses;
}

// Independent of Initialize, so the switch may be set before it. The pulse count is kept while
// switched off.
void Haptics::SetEnabled(bool enabled) {
    State().enabled = enabled;
}

bool Haptics::isEnabled() {
    return State().enabled;
}

}  // namespace canopy

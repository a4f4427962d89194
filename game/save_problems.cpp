/*
 * Keeps the reported flag and the unsaved level index in a module of the current engine, not in a
 * scene object, so both outlast a scene reload.
 */
#include "game/save_problems.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

void SaveProblems::Report(std::string_view message) {
    SaveProblems& self = canopy::Engine::Current().Module<SaveProblems>();
    if (self.reported_) {
        return;
    }
    self.reported_ = true;
    canopy::Log::Error("{} The game goes on; progress is not saved until this is mended.", message);
}

bool SaveProblems::Reported() {
    return canopy::Engine::Current().Module<SaveProblems>().reported_;
}

// A newer index replaces the one kept before; nullopt clears it.
void SaveProblems::KeepUnsaved(std::optional<std::int32_t> realLevelIndex) {
    canopy::Engine::Current().Module<SaveProblems>().unsaved_ = realLevelIndex;
}

std::optional<std::int32_t> SaveProblems::Unsaved() {
    return canopy::Engine::Current().Module<SaveProblems>().unsaved_;
}

#pragma once
// SaveProblems: the progress that cannot be written is told once a run, not at every win. A full
// disk or an unwritable directory stays so for the rest of the run; the player keeps playing and
// the record on disk keeps the last progress that was written.

#include <string_view>

#include "platform/core/engine_module.h"

class SaveProblems final : public canopy::EngineModule {
public:
    // Logs `message` as an error the first time in this engine's run; later calls are silent.
    static void Report(std::string_view message);
    [[nodiscard]] static bool Reported();

private:
    bool reported_ = false;
};

#pragma once
// SaveProblems: the progress that cannot be written is told once a run, not at every win. A full
// disk or an unwritable directory stays so for the rest of the run; the player keeps playing and
// the record on disk keeps the last progress that was written. The progress it could not write is
// kept here, beyond the scene's reloads, so that the next level is the one reached, and is written
// as soon as the disk allows.

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/core/engine_module.h"

class SaveProblems final : public canopy::EngineModule {
public:
    // Logs `message` as an error the first time in this engine's run; later calls are silent.
    static void Report(std::string_view message);
    [[nodiscard]] static bool Reported();

    // The level index reached but not on disk, or nullopt when the disk holds the progress.
    static void KeepUnsaved(std::optional<std::int32_t> realLevelIndex);
    [[nodiscard]] static std::optional<std::int32_t> Unsaved();

private:
    bool reported_ = false;
    std::optional<std::int32_t> unsaved_;
};

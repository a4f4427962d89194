/*
 * Latches a flag when the level manager reports a level unavailable, and turns it into a failing
 * exit status.
 */
#include "app/unplayable_level.h"

#include <cstdint>

#include "platform/core/log.h"
#include "quorvel_tools/level_manager/level_manager.h"

namespace UnplayableLevel {
namespace {

bool g_happened = false;

}  // namespace

void Watch() {
    QuorvelTools::LevelManager::LevelManager::levelUnavailable().Add([](std::int32_t index) {
        // Only the first report is logged. The index counts from 0 and the message from 1: index 4
        // is told as level 5.
        if (!g_happened) {
            canopy::Log::Error(
                "Level {} cannot be played: its content could not be read (see above). The game stops; "
                "the progress saved so far is kept.",
                index + 1);
        }
        g_happened = true;
    });
}

bool Happened() {
    return g_happened;
}

int ExitStatus(int normal) {
    return g_happened ? 1 : normal;
}

}  // namespace UnplayableLevel

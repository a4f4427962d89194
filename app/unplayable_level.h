#pragma once
// A level that cannot be built (its file missing or damaged) stops the game at the end of the frame
// that asked for it, as a stop signal does: the run ends as a finished one (the recording written,
// the closing lines printed), with exit status 1 and the reason logged. The other levels play as
// before, since each level's file is read only when it is about to be played, and the save, last
// written at the win before, still holds the level reached.

#include <string>

namespace UnplayableLevel {

// Listens to the level manager from now on; call once, before the first scene loads.
void Watch();
// A level could not be built in this run.
[[nodiscard]] bool Happened();
// 1 when a level could not be built, else `normal`.
[[nodiscard]] int ExitStatus(int normal);

}  // namespace UnplayableLevel

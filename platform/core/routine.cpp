/*
 * Connects the waits of routines to the current engine's clock and scheduler.
 */
#include "platform/core/routine.h"

#include "platform/core/async_operation.h"
#include "platform/core/engine.h"

namespace canopy::detail {

std::uint64_t CurrentFrame() {
    return static_cast<std::uint64_t>(Engine::Current().time().frameCount);
}

double CurrentGameTime() {
    return Engine::Current().time().gameTime;
}

double CurrentRealTime() {
    return Engine::Current().time().realTime;
}

std::uint64_t StartChildRoutine(Behaviour* owner, Routine&& child) {
    return Engine::Current().routines().Start(owner, std::move(child)).id;
}

bool RoutineRunning(std::uint64_t id) {
    return Engine::Current().routines().IsRunning({id});
}

RoutinePromise::MaybeSuspend RoutinePromise::await_transform(std::shared_ptr<AsyncOperation> op) {
    Begin(WaitKind::Operation);
    // Read before the move below empties op. A null or finished operation does not suspend;
    // otherwise the promise shares ownership of it during the wait.
    const bool wait = op && !op->isDone();
    operation = std::move(op);
    return {wait};
}

}  // namespace canopy::detail

#pragma once
// Runs the engine's frame routines. Owned by the engine; components reach it through
// Behaviour::StartRoutine.

#include <cstdint>
#include <vector>

#include "platform/core/routine.h"

namespace canopy {

class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the first step at once; returns an empty handle if the routine finished in it.
    RoutineHandle Start(Behaviour* owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAllOwnedBy(const Behaviour* owner);
    void StopAll();
    [[nodiscard]] bool IsRunning(RoutineHandle handle) const;
    [[nodiscard]] std::size_t Count() const;

    // Resumes every routine whose wait is over (the frame phase after Update).
    void ResumeReady();

private:
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        std::uint64_t id = 0;
        bool dead = false;
        bool running = false;  // inside its resume: destroyed only once it suspends
    };

    bool Ready(const Entry& e) const;
    // Resumes the entry at index i; returns false when the routine is over.
    bool Step(std::size_t i);
    void Kill(Entry& e);
    void Compact();

    std::vector<Entry> entries_;
    std::uint64_t nextId_ = 0;
    int depth_ = 0;  // nesting of resumes: compaction waits until the outermost one ends
};

}  // namespace canopy

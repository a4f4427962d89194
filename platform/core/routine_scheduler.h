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
    [[nodiscard]] std::size_t count() const;

    // Resumes every routine whose wait is over (the frame phase after Update).
    void ResumeReady();

private:
    static constexpr std::uint32_t kNone = 0xffffffffu;

    // Slots keep their index while the routine lives, so a handle and an owner's list find their
    // entry at once; `order_` keeps the start order the frame pass resumes in.
    struct Entry {
        Routine::Handle handle;
        Behaviour* owner = nullptr;
        std::uint32_t generation = 0;
        std::uint32_t prevOwned = kNone;  // the owner's routines, a doubly linked list of slots
        std::uint32_t nextOwned = kNone;
        bool dead = true;
        bool running = false;  // inside its resume: destroyed only once it suspends
    };

    // A handle's id is the slot and its generation; generations start at 1, so ids are never 0.
    static std::uint64_t IdOf(std::uint32_t slot, std::uint32_t generation) {
        return (static_cast<std::uint64_t>(generation) << 32) | slot;
    }
    [[nodiscard]] Entry* Find(std::uint64_t id);
    [[nodiscard]] const Entry* Find(std::uint64_t id) const;
    bool Ready(const Entry& e) const;
    // Resumes the entry in slot `slot`; returns false when the routine is over.
    bool Step(std::uint32_t slot);
    void Kill(Entry& e);
    void Compact();

    std::vector<Entry> slots_;
    std::vector<std::uint32_t> free_;
    std::vector<std::uint32_t> order_;  // live (and not yet compacted dead) slots, in start order
    std::size_t liveCount_ = 0;
    bool hasDead_ = false;
    int depth_ = 0;  // nesting of resumes: compaction waits until the outermost one ends
};

}  // namespace canopy

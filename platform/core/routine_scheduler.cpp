/*
 * Keeps coroutines in reusable slots and resumes those whose wait is over. Start takes over a
 * coroutine, links its slot into the owner's list and runs it through Step; ResumeReady later
 * walks order_ and steps the entries that Ready accepts. Kill marks an entry dead and unlinks it
 * at once, while Compact frees the slot afterwards. Because depth_ holds compaction back during a
 * resume, a routine may start or stop others, or stop itself.
 */
#include "platform/core/routine_scheduler.h"

#include <exception>

#include "platform/core/async_operation.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"

namespace canopy {
namespace {

constexpr double kTimeEpsilon = 1e-9;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    // Kill writes to the owner of each live routine, so those owners must still exist here.
    StopAll();
}

// Id 0x0000000200000005 is slot 5, generation 2; once slot 5 is reused its generation is 3 and the
// old id finds nothing. The pointer holds only until slots_ grows.
RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) {
    const auto slot = static_cast<std::uint32_t>(id & 0xffffffffu);
    const auto generation = static_cast<std::uint32_t>(id >> 32);
    if (slot >= slots_.size() || slots_[slot].generation != generation || slots_[slot].dead) {
        return nullptr;
    }
    return &slots_[slot];
}

const RoutineScheduler::Entry* RoutineScheduler::Find(std::uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->Find(id);
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    h.promise().owner = owner;
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Entry& e = slots_[slot];
    // After 0xffffffff the counter wraps to 0, which is skipped so that slot 0 cannot produce id
    // 0.
    if (++e.generation == 0) {
        e.generation = 1;
    }
    e.handle = h;
    e.owner = owner;
    e.dead = false;
    e.running = false;
    e.prevOwned = kNone;
    e.nextOwned = kNone;
    // New routines go to the head of the owner's list, so StopAllOwnedBy reaches the newest first.
    if (owner) {
        e.nextOwned = owner->firstRoutine_;
        if (owner->firstRoutine_ != kNone) {
            slots_[owner->firstRoutine_].prevOwned = slot;
        }
        owner->firstRoutine_ = slot;
    }
    // The slot must be listed before its first step: if the routine ends there, Compact finds it
    // through order_ and frees it.
    order_.push_back(slot);
    ++liveCount_;
    // Taken before Step, which may grow slots_ and leave `e` dangling.
    const std::uint64_t id = IdOf(slot, e.generation);
    if (!Step(slot)) {
        return {};
    }
    return {id};
}

bool RoutineScheduler::Step(std::uint32_t slot) {
    Routine::Handle h = slots_[slot].handle;
    // While this is set, Kill leaves the executing coroutine undestroyed and a nested ResumeReady
    // skips it.
    slots_[slot].running = true;
    ++depth_;
    // Clears the finished wait; if the routine suspends without setting another, Ready treats None
    // like a wait for a later frame.
    h.promise().wait = detail::WaitKind::None;
    h.resume();
    --depth_;
    // The slot list may have grown while the routine ran (it may start others): index, not reference.
    Entry& e = slots_[slot];
    e.running = false;
    // Already dead here means the routine was stopped during its own step.
    bool over = e.dead;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            Log::Error("A frame routine stopped with an exception: {}", ex.what());
        } catch (...) {
            Log::Error("A frame routine stopped with an unknown exception");
        }
        over = true;
    }
    if (h.done()) {
        over = true;
    }
    if (over) {
        // For an entry killed while running, this second call skips the unlinking and only
        // destroys the coroutine.
        Kill(e);
        if (depth_ == 0) {
            Compact();
        }
        return false;
    }
    return true;
}

void RoutineScheduler::Kill(Entry& e) {
    if (!e.dead) {
        e.dead = true;
        hasDead_ = true;
        --liveCount_;
        if (e.owner) {
            // The index comes from the address, so `e` must be an element of slots_, not a copy.
            const auto self = static_cast<std::uint32_t>(&e - slots_.data());
            if (e.prevOwned != kNone) {
                slots_[e.prevOwned].nextOwned = e.nextOwned;
            } else if (e.owner->firstRoutine_ == self) {
                e.owner->firstRoutine_ = e.nextOwned;
            }
            if (e.nextOwned != kNone) {
                slots_[e.nextOwned].prevOwned = e.prevOwned;
            }
            e.prevOwned = e.nextOwned = kNone;
        }
    }
    if (e.handle && !e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (Entry* e = Find(handle.id)) {
        Kill(*e);
    }
}

void RoutineScheduler::StopAllOwnedBy(const Behaviour* owner) {
    if (!owner) {
        return;
    }
    std::uint32_t slot = owner->firstRoutine_;
    while (slot != kNone) {
        // Read first, because Kill resets the links to kNone.
        const std::uint32_t next = slots_[slot].nextOwned;
        Kill(slots_[slot]);
        slot = next;
    }
}

void RoutineScheduler::StopAll() {
    for (const std::uint32_t slot : order_) {
        Kill(slots_[slot]);
    }
    if (depth_ == 0) {
        Compact();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    return handle && Find(handle.id) != nullptr;
}

std::size_t RoutineScheduler::count() const {
    return liveCount_;
}

bool RoutineScheduler::Ready(const Entry& e) const {
    const auto& p = e.handle.promise();
    // Time and condition waits also need a later frame. Routine and operation waits do not: if B
    // precedes A in order_ and ends in this pass, A, waiting on B, resumes in the same pass.
    const bool laterFrame = detail::CurrentFrame() > p.frame;
    switch (p.wait) {
        case detail::WaitKind::None:
        case detail::WaitKind::Frame:
            return laterFrame;
        // Times are sums of frame durations: allow for rounding, so ten 0.1 s frames make 1 s.
        case detail::WaitKind::GameTime:
            return laterFrame && detail::CurrentGameTime() >= p.until - kTimeEpsilon;
        case detail::WaitKind::RealTime:
            return laterFrame && detail::CurrentRealTime() >= p.until - kTimeEpsilon;
        case detail::WaitKind::Condition:
            // With conditionWhile false the wait ends when the condition turns true; with it true,
            // when the condition turns false.
            return laterFrame && (!p.condition || p.condition() != p.conditionWhile);
        case detail::WaitKind::Routine:
            return !IsRunning({p.waitId});
        case detail::WaitKind::Operation:
            return !p.operation || p.operation->isDone();
    }
    return true;
}

void RoutineScheduler::ResumeReady() {
    // Routines started during this pass already ran their first step; they wait for the next one.
    const std::size_t count = order_.size();
    // Held for the whole pass, so no Step compacts order_ and shifts the positions still to be
    // visited.
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint32_t slot = order_[i];
        const Entry& e = slots_[slot];
        if (e.dead || e.running || !Ready(e)) {
            continue;
        }
        Step(slot);
    }
    --depth_;
    if (depth_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Compact() {
    if (!hasDead_) {
        return;
    }
    hasDead_ = false;
    // Filters in place and keeps start order: [4, 7, 2] with 7 dead and suspended becomes [4, 2],
    // and 7 goes to free_.
    std::size_t kept = 0;
    for (const std::uint32_t slot : order_) {
        Entry& e = slots_[slot];
        if (!e.dead) {
            order_[kept++] = slot;
        } else if (e.running) {
            order_[kept++] = slot;  // still inside its resume: freed by a later pass
            hasDead_ = true;
        } else {
            if (e.handle) {
                e.handle.destroy();
                e.handle = {};
            }
            e.owner = nullptr;
            free_.push_back(slot);
        }
    }
    order_.resize(kept);
}

}  // namespace canopy

#include "platform/core/routine_scheduler.h"

#include <algorithm>
#include <exception>

#include "platform/core/async_operation.h"
#include "platform/core/log.h"

namespace canopy {
namespace {

constexpr double kTimeEpsilon = 1e-9;

}  // namespace

RoutineScheduler::~RoutineScheduler() {
    StopAll();
}

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) {
        return {};
    }
    h.promise().owner = owner;
    Entry e;
    e.handle = h;
    e.owner = owner;
    e.id = ++nextId_;
    entries_.push_back(e);
    const std::uint64_t id = e.id;
    if (!Step(entries_.size() - 1)) {
        return {};
    }
    return {id};
}

bool RoutineScheduler::Step(std::size_t i) {
    Routine::Handle h = entries_[i].handle;
    entries_[i].running = true;
    ++depth_;
    h.promise().wait = detail::WaitKind::None;
    h.resume();
    --depth_;
    // The vector may have grown while the routine ran (it may start others): index, not reference.
    Entry& e = entries_[i];
    e.running = false;
    if (h.promise().error) {
        try {
            std::rethrow_exception(h.promise().error);
        } catch (const std::exception& ex) {
            Log::Error("A frame routine stopped with an exception: {}", ex.what());
        } catch (...) {
            Log::Error("A frame routine stopped with an unknown exception");
        }
        e.dead = true;
    }
    if (h.done()) {
        e.dead = true;
    }
    if (e.dead) {
        Kill(e);
        if (depth_ == 0) {
            Compact();
        }
        return false;
    }
    return true;
}

void RoutineScheduler::Kill(Entry& e) {
    e.dead = true;
    if (e.handle && !e.running) {
        e.handle.destroy();
        e.handle = {};
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    for (Entry& e : entries_) {
        if (e.id == handle.id && !e.dead) {
            Kill(e);
            return;
        }
    }
}

void RoutineScheduler::StopAllOwnedBy(const Behaviour* owner) {
    for (Entry& e : entries_) {
        if (e.owner == owner && !e.dead) {
            Kill(e);
        }
    }
}

void RoutineScheduler::StopAll() {
    for (Entry& e : entries_) {
        Kill(e);
    }
    if (depth_ == 0) {
        entries_.clear();
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle) {
        return false;
    }
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const Entry& e) { return e.id == handle.id && !e.dead; });
}

std::size_t RoutineScheduler::Count() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

bool RoutineScheduler::Ready(const Entry& e) const {
    const auto& p = e.handle.promise();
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
    const std::size_t count = entries_.size();
    ++depth_;
    for (std::size_t i = 0; i < count; ++i) {
        if (entries_[i].dead || entries_[i].running || !Ready(entries_[i])) {
            continue;
        }
        Step(i);
    }
    --depth_;
    if (depth_ == 0) {
        Compact();
    }
}

void RoutineScheduler::Compact() {
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.dead && !e.running; }),
        entries_.end());
}

}  // namespace canopy

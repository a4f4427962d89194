#pragma once
// Frame routines: C++20 coroutines resumed by the engine once per frame, after Update.
//
//   Routine Blink(Renderer& r) {
//       for (;;) { r.Toggle(); co_await Seconds{0.5f}; }
//   }
//   StartRoutine(Blink(renderer));
//
// A routine waits with `co_await NextFrame{}`, `co_await Seconds{t}` (game time),
// `co_await RealSeconds{t}` (real time), `co_await WaitUntil{pred}`, or by awaiting another routine
// (started as a child of the same owner) or an asynchronous operation.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <utility>

#include "platform/core/object_pool.h"

namespace canopy {

class AsyncOperation;
class Behaviour;

struct NextFrame {};
struct Seconds {
    float seconds = 0.0f;
};
struct RealSeconds {
    float seconds = 0.0f;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

// Names a running routine; stays valid (and reads as finished) after the routine ends.
struct RoutineHandle {
    std::uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine;
class RoutineFrame;

namespace detail {

// The storage the next routine frame made on this thread goes to (RoutineFrame::Scope).
inline thread_local RoutineFrame* t_nextRoutineFrame = nullptr;

enum class WaitKind { None, Frame, GameTime, RealTime, Condition, Routine, Operation };

std::uint64_t CurrentFrame();
double CurrentGameTime();
double CurrentRealTime();
// Starts `child` for the same owner as the routine that awaits it; 0 when it finished at once.
std::uint64_t StartChildRoutine(Behaviour* owner, Routine&& child);
bool RoutineRunning(std::uint64_t id);

struct RoutinePromise {
    WaitKind wait = WaitKind::None;
    std::uint64_t frame = 0;  // frame in which the wait began
    double until = 0.0;
    std::function<bool()> condition;
    bool conditionWhile = false;
    std::uint64_t waitId = 0;
    std::shared_ptr<AsyncOperation> operation;
    Behaviour* owner = nullptr;
    std::exception_ptr error;

    // A scene's routines start and stop with its objects: their frames come from the engine's pool,
    // or from a RoutineFrame made ready for them. A header before the frame says which.
    static constexpr std::size_t kFrameHeader = alignof(std::max_align_t);
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;

    Routine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    struct Suspend {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };
    struct MaybeSuspend {
        bool suspend;
        bool await_ready() const noexcept { return !suspend; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const noexcept {}
    };

    Suspend await_transform(NextFrame) noexcept {
        Begin(WaitKind::Frame);
        return {};
    }
    Suspend await_transform(Seconds s) noexcept {
        Begin(WaitKind::GameTime);
        until = CurrentGameTime() + s.seconds;
        return {};
    }
    Suspend await_transform(RealSeconds s) noexcept {
        Begin(WaitKind::RealTime);
        until = CurrentRealTime() + s.seconds;
        return {};
    }
    Suspend await_transform(WaitUntil w) {
        Begin(WaitKind::Condition);
        condition = std::move(w.condition);
        conditionWhile = false;
        return {};
    }
    Suspend await_transform(WaitWhile w) {
        Begin(WaitKind::Condition);
        condition = std::move(w.condition);
        conditionWhile = true;
        return {};
    }
    MaybeSuspend await_transform(RoutineHandle h) noexcept {
        Begin(WaitKind::Routine);
        waitId = h.id;
        return {RoutineRunning(h.id)};
    }
    MaybeSuspend await_transform(Routine&& child);
    MaybeSuspend await_transform(std::shared_ptr<AsyncOperation> op);

    void Begin(WaitKind kind) noexcept {
        wait = kind;
        frame = CurrentFrame();
    }
};

}  // namespace detail

// Storage for one routine frame at a time, for a routine that a system starts again and again (a
// menu's transitions): made ready once, it spares each start an allocation. While a Scope is
// alive, the next routine made on this thread is built in it, when it is free; it grows to a
// larger routine (one allocation, kept), and a routine made while it is taken goes to the pool.
// The owner stops the routine built in it before the storage goes.
class RoutineFrame {
public:
    explicit RoutineFrame(std::size_t capacity = 0) { Reserve(capacity); }
    RoutineFrame(const RoutineFrame&) = delete;
    RoutineFrame& operator=(const RoutineFrame&) = delete;

    void Reserve(std::size_t bytes) {
        if (bytes > capacity_ && !busy_) {
            const std::size_t units = (bytes + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
            storage_ = std::make_unique<std::max_align_t[]>(units);
            capacity_ = units * sizeof(std::max_align_t);
        }
    }
    [[nodiscard]] std::size_t Capacity() const { return capacity_; }
    [[nodiscard]] bool Busy() const { return busy_; }

    class Scope {
    public:
        explicit Scope(RoutineFrame& frame) : previous_(detail::t_nextRoutineFrame) {
            detail::t_nextRoutineFrame = &frame;
        }
        ~Scope() { detail::t_nextRoutineFrame = previous_; }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        RoutineFrame* previous_;
    };

private:
    friend struct detail::RoutinePromise;
    void* Take(std::size_t bytes) {
        if (busy_) {
            return nullptr;
        }
        Reserve(bytes);
        busy_ = true;
        return storage_.get();
    }

    std::unique_ptr<std::max_align_t[]> storage_;
    std::size_t capacity_ = 0;
    bool busy_ = false;
};

inline void* detail::RoutinePromise::operator new(std::size_t size) {
    const std::size_t bytes = size + kFrameHeader;
    RoutineFrame* frame = std::exchange(t_nextRoutineFrame, nullptr);
    void* block = frame ? frame->Take(bytes) : nullptr;
    if (!block) {
        frame = nullptr;
        block = PoolAllocate(bytes);
    }
    *static_cast<RoutineFrame**>(block) = frame;
    return static_cast<unsigned char*>(block) + kFrameHeader;
}

inline void detail::RoutinePromise::operator delete(void* p, std::size_t size) noexcept {
    void* block = static_cast<unsigned char*>(p) - kFrameHeader;
    if (RoutineFrame* frame = *static_cast<RoutineFrame**>(block)) {
        frame->busy_ = false;
        return;
    }
    PoolFree(block, size + kFrameHeader);
}

// The return type of a frame routine. Move-only; owns the coroutine until it is started.
class [[nodiscard]] Routine {
public:
    using promise_type = detail::RoutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    [[nodiscard]] bool Valid() const { return static_cast<bool>(handle_); }
    // Hands the coroutine over to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_{};
};

inline Routine detail::RoutinePromise::get_return_object() {
    return Routine(std::coroutine_handle<RoutinePromise>::from_promise(*this));
}

inline detail::RoutinePromise::MaybeSuspend detail::RoutinePromise::await_transform(Routine&& child) {
    Begin(WaitKind::Routine);
    waitId = StartChildRoutine(owner, std::move(child));
    return {waitId != 0};
}

}  // namespace canopy

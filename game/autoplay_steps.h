#pragma once
// AutoplaySteps: a run of the autoplay bot as a coroutine that stops wherever the run needs a
// frame, so that whoever owns the loop runs it: a plain loop (headless, the desktop window), or the
// browser, which calls back once per animation frame and cannot be kept waiting in a loop.
//
//   AutoplaySteps steps = PlayAutoplay(options, report);
//   while (steps.Next()) {
//       engine.Frame(options.frameSeconds);
//   }
//   bool ran = steps.Result();

#include <coroutine>
#include <exception>
#include <utility>

class AutoplaySteps {
public:
    struct promise_type {
        bool result = false;
        std::exception_ptr error;

        AutoplaySteps get_return_object() {
            return AutoplaySteps(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        // `co_yield true`: the run needs one frame here.
        std::suspend_always yield_value(bool) noexcept { return {}; }
        void return_value(bool ran) noexcept { result = ran; }
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    explicit AutoplaySteps(std::coroutine_handle<promise_type> handle) : handle_(handle) {}
    AutoplaySteps(AutoplaySteps&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    AutoplaySteps& operator=(AutoplaySteps&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    AutoplaySteps(const AutoplaySteps&) = delete;
    AutoplaySteps& operator=(const AutoplaySteps&) = delete;
    ~AutoplaySteps() {
        if (handle_) {
            handle_.destroy();
        }
    }

    // Runs the bot up to its next frame: true when it needs that frame run, false when the run
    // is over (Result() then tells how). An exception of the run comes out here.
    bool Next() {
        if (!handle_ || handle_.done()) {
            return false;
        }
        handle_.resume();
        if (handle_.promise().error) {
            std::rethrow_exception(std::exchange(handle_.promise().error, nullptr));
        }
        return !handle_.done();
    }
    // What RunAutoplay returns: false when an attempt got stuck.
    [[nodiscard]] bool Result() const { return handle_ && handle_.done() && handle_.promise().result; }

private:
    std::coroutine_handle<promise_type> handle_;
};

#pragma once
// The engine's injected clock: it says how long each frame lasted.

#include <chrono>

namespace canopy {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the previous frame, read once at the start of every frame.
    virtual double NextFrameSeconds() = 0;
};

// Every frame lasts exactly the set duration: tests and headless runs, repeatable bit for bit.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double frameSeconds = 1.0 / 60.0) : frameSeconds_(frameSeconds) {}
    void SetFrameSeconds(double seconds) { frameSeconds_ = seconds; }
    [[nodiscard]] double FrameSeconds() const { return frameSeconds_; }
    double NextFrameSeconds() override { return frameSeconds_; }

private:
    double frameSeconds_;
};

// Measures wall time between frames (the windowed app).
class SystemClock final : public Clock {
public:
    double NextFrameSeconds() override;

private:
    std::chrono::steady_clock::time_point last_{};
    bool started_ = false;
};

}  // namespace canopy

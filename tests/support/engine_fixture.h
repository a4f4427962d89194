#pragma once
// A fresh engine on the manual clock with its own temporary data directory, for every test.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/clock.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace canopy::testing {

// A unique, empty temporary directory removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    [[nodiscard]] const std::string& path() const { return path_; }
    [[nodiscard]] std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class EngineFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    EngineFixture();
    ~EngineFixture() override;
    // Shuts the engine down while the test's own members still exist: components may report to
    // them from OnDisable and OnDestroy. Fixtures that override this call it last.
    void TearDown() override;

    // Runs `count` frames of `seconds` each.
    void Frames(int count, double seconds = kFrame);
    void Frame(double seconds = kFrame) { Frames(1, seconds); }
    // Frames until `done` holds, at most `limit`; returns whether it held.
    template <class F>
    bool FramesUntil(F&& done, int limit = 600) {
        for (int i = 0; i < limit; ++i) {
            if (done()) {
                return true;
            }
            Frame();
        }
        return done();
    }

    [[nodiscard]] Engine& engine() { return *engine_; }
    [[nodiscard]] const std::string& dataDir() const { return dataDir_.path(); }
    // Drops the engine and boots a new one on the same data directory (a restart of the app).
    void RestartEngine();

    TempDir dataDir_;
    LogCapture log;

private:
    std::unique_ptr<Engine> engine_;
};

}  // namespace canopy::testing

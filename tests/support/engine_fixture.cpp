/*
 * Gives a test an engine on a temporary directory. The directory outlives the engine, even across
 * RestartEngine, so files written before a restart are still there after it.
 */
#include "tests/support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace canopy::testing {

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    const auto base = std::filesystem::temp_directory_path();
    std::random_device rd;
    // The pid separates processes, the counter objects within one, and the random part leftovers
    // of a reused pid.
    path_ = (base / ("canopy-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
                     std::to_string(rd())))
                .string();
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // Without owner write access remove_all could not empty the directory; ec keeps the destructor
    // from throwing.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ec);
    std::filesystem::remove_all(path_, ec);
}

EngineFixture::EngineFixture() {
    EngineOptions options;
    options.persistentDataPath = dataDir_.path();
    engine_ = std::make_unique<Engine>(options, std::make_unique<ManualClock>(kFrame));
}

EngineFixture::~EngineFixture() {
    engine_.reset();
}

void EngineFixture::TearDown() {
    engine_.reset();
}

void EngineFixture::Frames(int count, double seconds) {
    for (int i = 0; i < count; ++i) {
        engine_->Frame(seconds);
    }
}

void EngineFixture::RestartEngine() {
    // Assignment alone would construct the new engine while the old one still held the directory.
    engine_.reset();
    EngineOptions options;
    options.persistentDataPath = dataDir_.path();
    engine_ = std::make_unique<Engine>(options, std::make_unique<ManualClock>(kFrame));
}

}  // namespace canopy::testing

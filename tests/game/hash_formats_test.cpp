// The game's four uses of FNV-1a keep their formats: what they print and store is pinned here, so
// that recordings, content versions and digests made before stay comparable.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "game/run_digest.h"
#include "platform/animation/animator.h"
#include "platform/content/content_version.h"
#include "platform/core/file_system.h"
#include "platform/input/touch_recording.h"
#include "tests/support/engine_fixture.h"

namespace game::testing {
namespace {

class HashFormatsTest : public canopy::testing::EngineFixture {};

TEST_F(HashFormatsTest, EachUseGivesWhatItGaveBefore) {
    const std::string root = dataDir() + "/content";
    std::filesystem::create_directories(root + "/levels");
    ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(root + "/build.json", "{}"));
    ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(root + "/levels/a.json", "[1, 2]"));
    EXPECT_EQ(canopy::ContentVersion(root), "5deb234cc164907d");

    EXPECT_EQ(canopy::TouchRecording::CheckLine("canopy-touches 2\nseed 7\n"), "check dc09dbdda5c3fa2d");

    EXPECT_EQ(canopy::Animator::StringToHash("IsIdle"), 297024867);
    EXPECT_EQ(canopy::Animator::StringToHash(""), -2128831035) << "the 32-bit basis";

    RunDigest digest;  // no runner: one mark a frame
    for (int i = 0; i < 3; ++i) {
        digest.AddFrame();
    }
    EXPECT_EQ(digest.Hex(), "9cadc3c79bedb44e");
}

}  // namespace
}  // namespace game::testing

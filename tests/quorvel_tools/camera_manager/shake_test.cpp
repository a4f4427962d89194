/*
 * Checks how a shake's noise and envelope form a matrix, how loops and timed shakes start, fade
 * and end, and how the running ones combine into the camera's view. The tests start shakes through
 * CameraManager, advance the clock in exact steps, and either recompute the Sin formula or divide
 * it out of the matrix to read the envelope. CameraManager's list owns the running shakes and
 * destroys them when they end. A test that looks past that moment therefore keeps a canopy::Ref
 * and asks it, because the plain reference is no longer valid.
 */
#include "quorvel_tools/camera_manager/shake.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/time.h"
#include "tests/quorvel_tools/camera_manager/camera_manager_fixture.h"

namespace QuorvelTools::CameraManager::testing {
namespace {

using Smooth = Shake::SmoothTypes;
using Noise = Shake::NoiseTypes;

// Frames of 1/64 s: exact in binary, so game times fall where the samples expect them.
constexpr double kStep = 1.0 / 64.0;

// Compares element by element so that a failure names the index. An eps of 0 demands exactly equal
// values.
void ExpectMatrixNear(const canopy::Matrix4x4& a, const canopy::Matrix4x4& b, float eps = 1e-4f) {
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a.m[static_cast<std::size_t>(i)], b.m[static_cast<std::size_t>(i)], eps)
            << "element " << i;
    }
}

class ShakeTest : public CameraManagerFixture {
protected:
    // A Sin shake with a known seed: its translation on x is strength × e × sin(v × (s + now)).
    Shake& SinShake(Smooth smooth, float duration, bool loop = false) {
        // ShakePlay without a duration starts a loop, so the duration argument has no effect when
        // loop is true.
        Shake* s = loop ? CameraManager::ShakePlay(smooth, Noise::Sin, {2, 2, 2}, {}, 3.0f)
                        : CameraManager::ShakePlay(smooth, Noise::Sin, {2, 2, 2}, {}, 3.0f, duration);
        // Replaces the seed given at play, which may lie anywhere from 0 to SEED_RANGE, so that
        // the tests can compute the sine themselves.
        s->seed = {5, 5, 5};
        return *s;
    }
    // The envelope's strength now, read back from the matrix.
    static float Strength(const Shake& s) {
        // Dividing by the sine works only away from its zeros. With these numbers it crosses zero
        // at about 0.236 s and 1.283 s of game time, and samples at 0.5 s and 1.0 s keep clear of
        // both. A new sample time needs the same check.
        const float now = canopy::Time::time();
        return s.ComputeMatrix().GetPosition().x / (2.0f * std::sin(3.0f * (5.0f + now)));
    }
    // Turns seconds into whole steps: 0.25 s is 16 frames, and 0.5 s less one step is 31.
    void Seconds(double seconds) { Frames(static_cast<int>(std::lround(seconds / kStep)), kStep); }
    static std::size_t Running() { return CameraManager::shakes().size(); }
};

TEST_F(ShakeTest, InitializeGivesALoopAOneSecondRiseOrFullStrength) {
    struct Case {
        Smooth given;
        Smooth loops;
    };
    // A loop has no end to fall towards, so the two kinds that begin with a rise become EaseIn and
    // the other two become Constant. A timed shake keeps the kind it was given.
    for (const Case c : {Case{Smooth::EaseInOut, Smooth::EaseIn}, Case{Smooth::EaseOut, Smooth::Constant},
                         Case{Smooth::Constant, Smooth::Constant}, Case{Smooth::EaseIn, Smooth::EaseIn}}) {
        SCOPED_TRACE(static_cast<int>(c.given));
        const Shake* loop = CameraManager::ShakePlay(c.given, Noise::Perlin, {1, 1, 1}, {}, 1.0f);
        EXPECT_TRUE(loop->loop);
        EXPECT_EQ(loop->smooth, c.loops);
        EXPECT_EQ(loop->duration, Shake::TRANSITION_DURATION);
        const Shake* timed = CameraManager::ShakePlay(c.given, Noise::Perlin, {1, 1, 1}, {}, 1.0f, 4.0f);
        EXPECT_EQ(timed->smooth, c.given);
        EXPECT_EQ(timed->duration, 4.0f);
        for (const float s : {loop->seed.x, loop->seed.y, loop->seed.z}) {
            EXPECT_GE(s, 0.0f);
            EXPECT_LE(s, Shake::SEED_RANGE);
        }
        EXPECT_EQ(loop->startTime, canopy::Time::time());
    }
}

TEST_F(ShakeTest, PlayRunsACopyAndLeavesTheAssetAsItWas) {
    const auto asset = Shake::Create(Smooth::EaseInOut, Noise::Sin, {1, 0, 0}, {}, 2.0f);
    const Shake* running = asset->Play();
    ASSERT_EQ(Running(), 1u);
    EXPECT_EQ(CameraManager::shakes().front().get(), running);
    EXPECT_NE(running, asset.get());
    // A loop started as EaseInOut runs as EaseIn, so the unchanged kind and the zero seed show
    // that the set-up went to the copy.
    EXPECT_EQ(asset->smooth, Smooth::EaseInOut);
    EXPECT_EQ(asset->seed, (canopy::Vector3{}));
}

TEST_F(ShakeTest, SinNoiseFollowsTheFormulaAtFullStrength) {
    // Starts the shake one step into game time, which tells the absolute time used by the formula
    // from the time since the shake began.
    Frame(kStep);
    Shake& s = SinShake(Smooth::Constant, 10.0f);
    for (int i = 0; i < 5; ++i) {
        Seconds(0.25);
        const float now = canopy::Time::time();
        const canopy::Vector3 t = s.ComputeMatrix().GetPosition();
        const float expected = 2.0f * std::sin(3.0f * (5.0f + now));
        EXPECT_NEAR(t.x, expected, 1e-4f);
        EXPECT_NEAR(t.y, expected, 1e-4f);
        EXPECT_NEAR(t.z, expected, 1e-4f);
    }
}

TEST_F(ShakeTest, EnvelopesRiseAndFallByTheEasedProgress) {
    // Samples at a sixth and a third of a 3-second shake: p = sin(pi/12) and sin(pi/6) = 0.5.
    const float p6 = std::sin(3.14159265f / 12.0f);
    struct Case {
        Smooth smooth;
        float atSixth;
        float atThird;
    };
    for (const Case c : {Case{Smooth::Constant, 1.0f, 1.0f}, Case{Smooth::EaseIn, p6, 0.5f},
                         Case{Smooth::EaseOut, 1.0f - p6, 0.5f}, Case{Smooth::EaseInOut, p6, 0.5f}}) {
        SCOPED_TRACE(static_cast<int>(c.smooth));
        // Each case needs game time to begin at zero again, so that the samples fall at 0.5 s and
        // 1.0 s where Strength can divide. The rig has to be rebuilt in the new engine.
        RestartEngine();
        MakeRig();
        Shake& s = SinShake(c.smooth, 3.0f);
        Seconds(0.5);
        EXPECT_NEAR(Strength(s), c.atSixth, 1e-3f);
        Seconds(0.5);
        EXPECT_NEAR(Strength(s), c.atThird, 1e-3f);
    }
}

TEST_F(ShakeTest, ATimedShakeKeepsFullStrengthToItsLastFrameAndLeavesInTheFrameItEnds) {
    Shake& s = SinShake(Smooth::Constant, 1.0f);
    const canopy::Ref<Shake> ref(&s);
    // 63 steps are 63/64 s, still inside the shake. The 64th lands on exactly 1.0 s, which counts
    // as ended.
    Frames(63, kStep);
    EXPECT_NEAR(Strength(s), 1.0f, 1e-4f);
    EXPECT_TRUE(camera->hasCustomWorldToCameraMatrix());
    Frame(kStep);  // one second in
    EXPECT_FALSE(ref);
    EXPECT_EQ(Running(), 0u);
    EXPECT_FALSE(camera->hasCustomWorldToCameraMatrix());  // back to its transform in the same frame
}

TEST_F(ShakeTest, StoppingALoopFadesOverASecondOrEndsOnTheNextStep) {
    Shake& fading = SinShake(Smooth::Constant, 0.0f, true);
    const canopy::Ref<Shake> fadingRef(&fading);
    Shake& immediate = SinShake(Smooth::EaseIn, 0.0f, true);
    const canopy::Ref<Shake> immediateRef(&immediate);
    // Two seconds take the EaseIn loop past its one-second rise, and both shakes are still running
    // because loops do not end by themselves.
    Seconds(2.0);
    ASSERT_EQ(Running(), 2u);
    fading.Stop(false);
    immediate.Stop(true);
    EXPECT_EQ(fading.smooth, Smooth::EaseOut);
    Frame(kStep);
    EXPECT_FALSE(immediateRef);
    ASSERT_TRUE(fadingRef);
    // One step of the fade has already run, so this brings it to 0.5 s of its one second. The
    // strength left is 1 - sin(pi/4), about 0.293.
    Seconds(0.5 - kStep);
    EXPECT_NEAR(Strength(fading), 1.0f - std::sin(3.14159265f / 4.0f), 1e-3f);
    // Stopping again while it fades changes nothing, even at once.
    const float started = fading.startTime;
    fading.Stop(true);
    EXPECT_EQ(fading.startTime, started);
    Seconds(0.5);
    EXPECT_FALSE(fadingRef);
}

// A timed shake of 0.8 s is shorter than the one-second fade, so stopping it, even at once, leaves
// its kind, length and start alone. The 5 s shake is long enough to be turned into the fade.
TEST_F(ShakeTest, StoppingAShortTimedShakeChangesNothing) {
    Shake& s = SinShake(Smooth::EaseIn, 0.8f);
    Seconds(0.25);
    s.Stop(true);
    EXPECT_EQ(s.smooth, Smooth::EaseIn);
    EXPECT_EQ(s.duration, 0.8f);
    EXPECT_EQ(s.startTime, 0.0f);
    Shake& longer = SinShake(Smooth::EaseIn, 5.0f);
    CameraManager::ShakeStopAll(false);
    EXPECT_EQ(longer.duration, Shake::TRANSITION_DURATION);
    EXPECT_EQ(longer.smooth, Smooth::EaseOut);
}

TEST_F(ShakeTest, RunningShakesMultiplyIntoTheViewNewestFirst) {
    camera->transform().SetPosition({1, 2, 3});
    Shake* older =
        CameraManager::ShakePlay(Smooth::Constant, Noise::Perlin, {0.5f, 0.2f, 0.1f}, {3, 5, 7}, 2.0f);
    Shake* newer =
        CameraManager::ShakePlay(Smooth::Constant, Noise::Sin, {0.1f, 0.3f, 0}, {10, 0, 4}, 1.5f, 8.0f);
    Seconds(0.5);
    // The expected view is the transform's world-to-local matrix with z negated, and the shakes
    // are multiplied in front of it. The order of matrix factors matters, so the newest must stand
    // leftmost.
    canopy::Matrix4x4 flipZ;
    flipZ.Set(2, 2, -1.0f);
    const canopy::Matrix4x4 expected =
        newer->ComputeMatrix() * older->ComputeMatrix() * flipZ * camera->transform().worldToLocalMatrix();
    ExpectMatrixNear(camera->worldToCameraMatrix(), expected);
    // A shake that does nothing leaves the view as the transform gives it.
    CameraManager::ShakeStopAll(true);
    Frame(kStep);
    ASSERT_EQ(Running(), 0u);
    const Shake* still = CameraManager::ShakePlay(Smooth::Constant, Noise::Perlin, {}, {}, 1.0f);
    Frame(kStep);
    ExpectMatrixNear(still->ComputeMatrix(), canopy::Matrix4x4::identity());
    ExpectMatrixNear(camera->worldToCameraMatrix(), flipZ * camera->transform().worldToLocalMatrix());
}

TEST_F(ShakeTest, ShakesFreezeWhileTheTimeScaleIsZero) {
    Shake& s = SinShake(Smooth::EaseOut, 2.0f);
    Seconds(0.5);
    canopy::Time::SetTimeScale(0.0f);
    const canopy::Matrix4x4 frozen = s.ComputeMatrix();
    // Real frames go on for 5 s while game time stands still, so the matrix must be identical and
    // the 2 s shake must not expire. After the scale returns, 1.5 s more complete it.
    Seconds(5.0);
    ExpectMatrixNear(s.ComputeMatrix(), frozen, 0.0f);
    EXPECT_EQ(Running(), 1u);
    canopy::Time::SetTimeScale(1.0f);
    Seconds(1.5);
    EXPECT_EQ(Running(), 0u);
}

}  // namespace
}  // namespace QuorvelTools::CameraManager::testing

/*
 * Checks how frame lengths turn into fixed steps, game time and real time, and that equal runs
 * give equal results. Frames are fed with explicit lengths instead of a clock, so the expected
 * values can be worked out by hand. Tests that run several times restart the engine first, because
 * time left over from one run would shift the steps of the next.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class StepCounter : public Behaviour {
public:
    void FixedUpdate() override {
        ++steps;
        // Within a fixed step deltaTime is the step length, 0.02 s, whatever the length of the
        // frame.
        fixedDelta = Time::deltaTime();
    }
    int steps = 0;
    float fixedDelta = 0.0f;
};

class FrameTime : public EngineFixture {};

TEST_F(FrameTime, FixedStepsPerFrame) {
    struct Case {
        double frame;
        float scale;
        std::vector<int> steps;  // physics steps in each of the frames after the first
    };
    // Time that does not fill a step is carried over to later frames. In the stalled row each
    // frame counts as 1/3 s, or 16.67 steps, so three frames give 17 + 17 + 16 = 50 steps, which
    // is 1 s.
    const Case cases[] = {
        {0.02, 1.0f, {1, 1, 1, 1}},
        {0.04, 1.0f, {2, 2, 2}},
        {0.01, 1.0f, {1, 0, 1, 0}},
        {1.0 / 60.0, 1.0f, {1, 1, 1, 1, 1, 0}},  // 1/60 s frames: 5 steps every 6 frames
        {0.04, 0.5f, {1, 1, 1}},
        {1.0, 1.0f, {17, 17, 16}},  // a stall counts as at most 1/3 s of game time
        {0.02, 0.0f, {0, 0}},
    };
    for (const Case& c : cases) {
        RestartEngine();
        Time::SetTimeScale(c.scale);
        auto& counter = SceneObject::Create("c").AddComponent<StepCounter>();
        Frame(c.frame);  // Start happens here, before any FixedUpdate
        std::vector<int> seen;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            const int before = counter.steps;
            Frame(c.frame);
            seen.push_back(counter.steps - before);
        }
        EXPECT_EQ(seen, c.steps) << "frame " << c.frame << " scale " << c.scale;
        // At scale 0 no step has run, so there is no step length to compare.
        if (counter.steps > 0) {
            EXPECT_FLOAT_EQ(counter.fixedDelta, 0.02f);
        }
    }
}

TEST_F(FrameTime, GameAndRealTimeAdvance) {
    Time::SetTimeScale(0.5f);
    Frames(10, 0.1);
    // Ten frames of 0.1 s make 1 s of real time, and half of that at scale 0.5.
    EXPECT_NEAR(Time::time(), 0.5f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.1f);
    EXPECT_EQ(Time::frameCount(), 10);
}

TEST_F(FrameTime, IdenticalRunsAreIdentical) {
    auto run = [this] {
        RestartEngine();
        struct Mover : Behaviour {
            void FixedUpdate() override { transform().Translate({Time::deltaTime() * 1.7f, 0.0f, 0.3f}); }
            void Update() override { transform().Rotate({0.0f, 33.0f * Time::deltaTime(), 0.0f}); }
        };
        auto& m = SceneObject::Create("m").AddComponent<Mover>();
        for (int i = 0; i < 500; ++i) {
            // Neither length is a multiple of the 0.02 s step, so the number of steps varies from
            // frame to frame.
            Frame(i % 3 == 0 ? 0.013 : 0.021);
        }
        return m.transform().position();
    };
    const Vector3 a = run();
    const Vector3 b = run();
    // Compares the bytes, with no tolerance: a difference in the last bit of a coordinate fails
    // the test.
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

}  // namespace
}  // namespace canopy::testing

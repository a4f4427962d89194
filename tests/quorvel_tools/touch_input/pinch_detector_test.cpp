/*
 * Checks the distance and turn that PinchDetector works out from two touches. Each table case
 * feeds one frame of positions before and one after, then calls CalculatePinch once and reads the
 * static results. Changes that are too small, and touch counts other than two, have to leave the
 * results at zero. Since the results are static and outlast a call, a last test checks that they
 * are cleared when the fingers go.
 */
#include "quorvel_tools/touch_input/pinch_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/input/input.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/mathf.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::TouchInput {
namespace {

using canopy::ScriptedTouchSource;
using canopy::Vector2;

// Two fingers on a line through `centre`, `radius` from it, at `degrees` from the x axis.
std::vector<Vector2> Pair(float degrees, float radius = 100.0f, Vector2 centre = {540, 960}) {
    const float a = degrees * canopy::Mathf::Deg2Rad;
    const Vector2 arm = Vector2(std::cos(a), std::sin(a)) * radius;
    return {centre - arm, centre + arm};
}

// `distance` and `turn` are the values after the second frame, but they are expected to be 0 when
// their change was dropped. A turn from 10 to 12 degrees at a steady 200 pixels thus gives a
// distance of 0 and a turn of 12.
struct PinchCase {
    const char* name;
    std::vector<Vector2> before;
    std::vector<Vector2> after;
    float distanceDelta;
    float distance;
    float turnDelta;  // before the factor
    float turn;
};

// GoogleTest finds this by argument lookup, so it has to stay in the namespace of PinchCase.
// Failures then show the case name instead of raw bytes.
void PrintTo(const PinchCase& c, std::ostream* os) {
    *os << c.name;
}

class PinchTable : public canopy::testing::EngineFixture, public ::testing::WithParamInterface<PinchCase> {};

// CalculatePinch runs only after the second frame, so the earlier positions have to come from the
// touches themselves and not from a previous call.
TEST_P(PinchTable, MeasuresTheChangeSinceTheLastFrame) {
    const PinchCase& c = GetParam();
    auto& script = canopy::Input::UseTouchSource<ScriptedTouchSource>();
    for (const std::vector<Vector2>* positions : {&c.before, &c.after}) {
        std::vector<ScriptedTouchSource::Finger> fingers;
        for (std::size_t i = 0; i < positions->size(); ++i) {
            fingers.push_back({static_cast<int>(i), (*positions)[i]});
        }
        script.AddFrame(fingers);
        Frame();
    }
    PinchDetector::CalculatePinch();
    EXPECT_NEAR(PinchDetector::pinchDistanceDelta, c.distanceDelta, 1e-3f);
    EXPECT_NEAR(PinchDetector::pinchDistance, c.distance, 1e-3f);
    EXPECT_NEAR(PinchDetector::turnAngleDelta, c.turnDelta * PinchDetector::pinchTurnRatio, 2e-3f);
    EXPECT_NEAR(PinchDetector::turnAngle, c.turn, 1e-3f);
}

// The seam cases check that the difference takes the short way round: 359 to 1 is +2, not -358. In
// the combined case the radius grows from 100 to 110, so the distance goes from 200 to 220 while
// the pair turns by 5 degrees.
const PinchCase kPinchCases[] = {
    {"apart by 10 pixels", {{440, 960}, {640, 960}}, {{435, 960}, {645, 960}}, 10, 210, 0, 0},
    {"closer by 10 pixels", {{440, 960}, {640, 960}}, {{445, 960}, {635, 960}}, -10, 190, 0, 0},
    {"a change of 0.05 pixels is dropped with the distance",
     {{440, 960}, {640, 960}},
     {{440, 960}, {640.05f, 960}},
     0,
     0,
     0,
     0},
    {"turned by 2 degrees", Pair(10), Pair(12), 0, 0, 2, 12},
    {"across the seam, 359 to 1", Pair(-1), Pair(1), 0, 0, 2, 1},
    {"across the seam, 1 to 359", Pair(1), Pair(-1), 0, 0, -2, 359},
    {"pointing down the y axis", Pair(260), Pair(262), 0, 0, 2, 262},
    {"turn below the minimum is dropped with the angle", Pair(30), Pair(30.05f), 0, 0, 0, 0},
    {"spread and turned", Pair(40, 100), Pair(45, 110), 20, 220, 5, 45},
    {"three touches", {{0, 0}, {10, 0}, {20, 0}}, {{0, 0}, {30, 0}, {60, 5}}, 0, 0, 0, 0},
    {"one touch", {{0, 0}}, {{50, 50}}, 0, 0, 0, 0},
    {"no touch moved", {{440, 960}, {640, 960}}, {{440, 960}, {640, 960}}, 0, 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Cases, PinchTable, ::testing::ValuesIn(kPinchCases));

TEST(PinchDetector, ResultsAreClearedWhenTheTouchesGo) {
    // The directory is declared before the engine that uses its path, so it is destroyed after it.
    canopy::testing::TempDir dir;
    canopy::EngineOptions options;
    options.persistentDataPath = dir.path();
    canopy::Engine engine(options);
    auto& script = canopy::Input::UseTouchSource<ScriptedTouchSource>();
    script.AddFrame({{0, {440, 960}}, {1, {640, 960}}});
    script.AddFrame({{0, {430, 960}}, {1, {650, 960}}});
    engine.Frame(1.0 / 60.0);
    engine.Frame(1.0 / 60.0);
    PinchDetector::CalculatePinch();
    // Makes sure there is a result to clear; without it the zeros below could pass although
    // nothing was ever measured.
    EXPECT_NE(PinchDetector::pinchDistance, 0.0f);
    script.AddFrame({});
    engine.Frame(1.0 / 60.0);
    engine.Frame(1.0 / 60.0);
    PinchDetector::CalculatePinch();
    EXPECT_EQ(PinchDetector::pinchDistance, 0.0f);
    EXPECT_EQ(PinchDetector::pinchDistanceDelta, 0.0f);
}

}  // namespace
}  // namespace QuorvelTools::TouchInput

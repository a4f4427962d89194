#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "tests/game/game_fixture.h"

namespace game::testing {
namespace {

using canopy::Vector3;

// What the real character looks like in the poses a player notices, measured on its drawn meshes
// as they are blended and placed this frame.
class CharacterLookTest : public GameFixture {
protected:
    // The mesh of a renderer's object as drawn now: blend shapes at the skin's weights, in world space.
    static std::vector<Vector3> Drawn(canopy::MeshRenderer& renderer) {
        const canopy::Mesh& mesh = renderer.filter()->mesh();
        std::vector<Vector3> points(mesh.vertices);
        if (canopy::SkinnedMeshRenderer* skin = renderer.skin()) {
            std::vector<float> weights;
            for (int i = 0; i < skin->blendShapeCount(); ++i) {
                weights.push_back(skin->GetBlendShapeWeight(i));
            }
            std::vector<Vector3> normals(points.size());
            mesh.Blend(weights, points, normals);
        }
        for (Vector3& p : points) {
            p = renderer.transform().TransformPoint(p);
        }
        return points;
    }
    [[nodiscard]] float Lowest() const {
        float lowest = 1e9f;
        for (canopy::MeshRenderer* r : player->GetComponentsInChildren<canopy::MeshRenderer>()) {
            for (const Vector3& p : Drawn(*r)) {
                lowest = std::min(lowest, p.y);
            }
        }
        return lowest;
    }
    // The umbrella stick's lean from upright, in degrees.
    [[nodiscard]] float UmbrellaLean() const {
        const Vector3 up = umbrella->umbrellaStick->TransformDirection(Vector3::up()).normalized();
        return std::acos(std::clamp(up.y, -1.0f, 1.0f)) / canopy::Mathf::Deg2Rad;
    }
    canopy::SceneObject& Zone(const std::string& kind, float z, float length) {
        canopy::SceneObject& zone = Place("templates/obstacles/" + kind + ".json", {0.0f, 0.0f, z});
        zone.transform().SetLocalScale({1.0f, 1.0f, length / 10.0f});
        return zone;
    }
};

// Running, battered and then knocked down (here by fans against an open umbrella), the runner
// stays on the track, never in it, and the umbrella drops aside; standing up again, it comes back upright.
TEST_F(CharacterLookTest, TheRunnerNeverGoesIntoTheTrackAndKnockedDownItsUmbrellaFallsAside) {
    Ground(-10.0f, 200.0f);
    Zone("facing_fans", 5.0f, 40.0f);
    Character();
    player->StartRun();
    Drag(75.0f);
    float lowest = 1e9f;
    ASSERT_TRUE(FramesUntil(
        [&] {
            lowest = std::min(lowest, Lowest());
            return player->State() == ECharacterState::Fall;
        },
        60 * 6));
    float lean = 0.0f;
    int frames = 0;
    while (player->State() == ECharacterState::Fall && frames < 60 * 3) {
        Frame();
        ++frames;
        lowest = std::min(lowest, Lowest());
        lean = std::max(lean, UmbrellaLean());
    }
    EXPECT_GE(lowest, -0.01f) << "a part of the running, battered or fallen runner goes into the track";
    EXPECT_GT(lean, 55.0f) << "the umbrella stays up while the runner is down";
    RunFor(0.5);
    ASSERT_NE(player->State(), ECharacterState::Fall);
    EXPECT_LT(UmbrellaLean(), 5.0f) << "back on its feet, the runner holds the umbrella up again";
}

// Half open, the canopy is a cone under a pointed top, as an umbrella on its way shut looks,
// not a ball: half way down from the apex it is much narrower than at its rim.
TEST_F(CharacterLookTest, AHalfOpenUmbrellaIsAConeNotABall) {
    Character({0.0f, 50.0f, 0.0f});
    body->SetIsKinematic(true);
    umbrella->SetOpenVal(0.67f, true);
    RunFor(1.5);
    ASSERT_NEAR(umbrella->umbrellaSkinnedMeshRenderer->GetBlendShapeWeight(Umbrella::kClosedShape), 33.0f,
                1.0f);

    canopy::MeshRenderer* canopy = umbrella->umbrella->GetComponent<canopy::MeshRenderer>();
    ASSERT_NE(canopy, nullptr);
    // The profile along one rib, in the canopy's own frame: (height, radius) from apex to rim.
    const canopy::Mesh& mesh = canopy->filter()->mesh();
    std::vector<float> weights{0.0f, 33.0f};
    std::vector<Vector3> points(mesh.vertices.size());
    std::vector<Vector3> normals(points.size());
    mesh.Blend(weights, points, normals);
    std::vector<std::pair<float, float>> rib;
    for (const Vector3& p : points) {
        if (std::fabs(p.z) < 1e-4f && p.x >= 0.0f) {
            rib.emplace_back(p.y, p.x);
        }
    }
    ASSERT_GE(rib.size(), 3u);
    std::sort(rib.begin(), rib.end());
    const float rimY = rib.front().first;
    const float apexY = rib.back().first;
    const float rimR = rib.front().second;
    const float midY = (rimY + apexY) * 0.5f;
    float midR = 0.0f;
    for (std::size_t i = 1; i < rib.size(); ++i) {
        if (rib[i - 1].first <= midY && midY <= rib[i].first) {
            const float t = (midY - rib[i - 1].first) / std::max(1e-6f, rib[i].first - rib[i - 1].first);
            midR = rib[i - 1].second + (rib[i].second - rib[i - 1].second) * t;
        }
    }
    for (const auto& [y, r] : rib) {
        EXPECT_LE(r, rimR + 1e-4f) << "no ring is wider than the rim (a bulge) at height " << y;
    }
    EXPECT_GT(rimR, 0.45f * 0.75f) << "half open still spreads";
    EXPECT_LT(midR, 0.65f * rimR) << "rounded like a ball half way up";
}

}  // namespace
}  // namespace game::testing

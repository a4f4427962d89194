/*
 * Writes JSON content into the test's data folder, loads it through Content and checks the result
 * by its effects: raycasts for colliders, getters for components, and steps for motion and
 * animation. Each test points the content root at the folder that Write fills before it loads
 * anything. The first test takes a whole scene through the loader; the second checks that a bad
 * controller yields null and an error that can be traced to its source.
 */
#include <gtest/gtest.h>

#include "platform/animation/animator.h"
#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/physics/physics.h"
#include "platform/services/effect_player.h"
#include "tests/platform/physics/physics_test_support.h"

namespace canopy::testing {
namespace {

// Level content names these components and their fields; a round through the loader shows that
// every field lands where the code reads it.
class PhysicsContentTest : public PhysicsFixture {
protected:
    // A failed assertion here leaves only this helper, so the calling test goes on to its next
    // line. The write's result converts to false on success.
    void Write(const std::string& name, const std::string& text) {
        FileSystem::EnsureDirectory(dataDir() + "/content");
        ASSERT_FALSE(FileSystem::WriteFileAtomic(dataDir() + "/content/" + name, text));
    }
};

TEST_F(PhysicsContentTest, ComponentsAndTheirFieldsLoadFromAScene) {
    Content::SetRoot(dataDir() + "/content");
    Write("runner.json", R"({"type": "AnimatorController", "fields": {
        "parameters": [{"name": "IsRunning", "type": "Bool"}],
        "states": [{"name": "Idle"}, {"name": "Run", "length": 0.8, "events": [{"time": 0.5, "function": "Step"}]}],
        "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "IsRunning", "mode": "If"}]}],
        "defaultState": "Idle"}})");
    // Values are chosen so that a lost field shows up below. Zone gives no size and so relies on
    // the default, and its offset center raises its top. The constraints number 112 is the value
    // of FreezeRotation.
    Write("level.json", R"({"objects": [
        {"id": 1, "name": "Floor", "transform": {"localPosition": [0, -0.5, 0]},
         "components": [{"id": 2, "type": "BoxCollider", "fields": {"size": [10, 1, 10]}}]},
        {"id": 3, "name": "Zone", "transform": {"localPosition": [0, 1, 5]},
         "components": [{"id": 4, "type": "BoxCollider", "fields": {"isTrigger": true, "center": [0, 0.5, 0]}}]},
        {"id": 5, "name": "Runner", "layer": "Character", "transform": {"localPosition": [0, 1, 0]},
         "components": [
           {"id": 6, "type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8}},
           {"id": 7, "type": "Rigidbody", "fields": {"mass": 2, "useGravity": false, "constraints": 112}},
           {"id": 8, "type": "Animator", "fields": {"controller": {"path": "runner.json"}}},
           {"id": 9, "type": "EffectPlayer", "fields": {"effects": [{"kind": "Haptic", "name": "tap"}]}},
           {"id": 10, "type": "SkinnedMeshRenderer", "fields": {"blendShapeNames": ["Broken", "Closed"],
                                                                 "blendShapeWeights": [0, 100]}}]}]})");
    // The last log entry explains a failed build; the empty check guards back() when nothing was
    // logged.
    ASSERT_TRUE(Content::BuildScene("level.json"))
        << (log.entries().empty() ? "" : log.entries().back().message);

    // At x = 3 the ray passes clear of the runner and meets the floor's top at -0.5 + 0.5 = 0, 2
    // below its start.
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({3.0f, 2.0f, 0.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Floor");
    EXPECT_FLOAT_EQ(hit.distance, 2.0f);
    // Zone's top is 1 + 0.5 (center) + 0.5 (half its size) = 2, so the distance is 5 - 2 = 3. Had
    // the center been lost, it would be 3.5.
    ASSERT_TRUE(Physics::Raycast({0.0f, 5.0f, 5.0f}, Vector3::down(), hit));
    EXPECT_EQ(hit.collider->name(), "Zone");
    EXPECT_TRUE(hit.collider->isTrigger());
    EXPECT_FLOAT_EQ(hit.distance, 3.0f);

    SceneObject* runner = SceneObject::Find("Runner");
    ASSERT_NE(runner, nullptr);
    auto* body = runner->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), 2.0f);
    EXPECT_FALSE(body->useGravity());
    EXPECT_EQ(body->constraints(), RigidbodyConstraints::FreezeRotation);
    EXPECT_EQ(runner->GetComponent<CapsuleCollider>()->attachedRigidbody(), body);
    // The capsule's lower end is at 1 - 0.9 = 0.1, clear of the floor, so no contact can push the
    // body and the position can be compared exactly.
    Step(5);
    EXPECT_EQ(runner->transform().position(), (Vector3{0.0f, 1.0f, 0.0f})) << "no gravity, no motion";

    auto* animator = runner->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    EXPECT_EQ(animator->currentStateName(), "Idle");
    // The transition is taken during a frame, not inside SetBool, hence the step before the state
    // is read again.
    animator->SetBool("IsRunning", true);
    Step();
    EXPECT_EQ(animator->currentStateName(), "Run");
    ASSERT_EQ(runner->GetComponent<EffectPlayer>()->effects.size(), 1u);
    EXPECT_EQ(runner->GetComponent<EffectPlayer>()->effects[0].kind, EffectKind::Haptic);
    // The two weights differ, so reading the wrong index would give 0 instead of 100.
    EXPECT_EQ(runner->GetComponent<SkinnedMeshRenderer>()->GetBlendShapeWeight(1), 100.0f);
}

// The log must name both the file and the rejected word, since the null result alone doesn't say
// what went wrong.
TEST_F(PhysicsContentTest, AMistakeInAControllerNamesThePlace) {
    Content::SetRoot(dataDir() + "/content");
    Write("bad.json", R"({"type": "AnimatorController", "fields": {
        "transitions": [{"from": "Idle", "to": "Run", "conditions": [{"parameter": "IsRunning", "mode": "Sometimes"}]}]}})");
    EXPECT_EQ(Content::Load<AnimatorController>("bad.json"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "bad.json"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sometimes"));
}

}  // namespace
}  // namespace canopy::testing

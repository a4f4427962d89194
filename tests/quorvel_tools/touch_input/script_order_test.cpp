/*
 * Checks that QUORVEL_SCRIPT_ORDER decides when a behaviour is updated within a frame, with lower
 * numbers first. Small behaviours append a word to a shared list in Update, and the order of the
 * words is compared. The static_asserts check the values at compile time, the test their effect at
 * run time.
 */
#include "quorvel_tools/touch_input/script_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::TouchInput {
namespace {

// AddComponent creates the behaviours without arguments, so they reach the list through this
// pointer. It has to be set before the first Frame.
std::vector<std::string>* g_updates = nullptr;

class Plain : public canopy::Behaviour {
public:
    void Update() override { g_updates->push_back("plain"); }
};

class Early : public canopy::Behaviour {
public:
    QUORVEL_SCRIPT_ORDER(-5)
    void Update() override { g_updates->push_back("early"); }
};

// Carries no mark of its own and takes -5 from Early.
class EarlyChild : public Early {
public:
    void Update() override { g_updates->push_back("child"); }
};

class Late : public canopy::Behaviour {
public:
    QUORVEL_SCRIPT_ORDER(90)
    void Update() override { g_updates->push_back("late"); }
};

static_assert(ScriptOrderOf<Early>() == -5);
static_assert(ScriptOrderOf<EarlyChild>() == -5);
static_assert(ScriptOrderOf<Plain>() == 0);
static_assert(ScriptOrder(7).order == 7);

class ScriptOrderTest : public canopy::testing::EngineFixture {};

TEST_F(ScriptOrderTest, MarkedClassesRunInTheirOrderWhateverTheCreationOrder) {
    std::vector<std::string> updates;
    g_updates = &updates;
    auto& o = canopy::SceneObject::Create("o");
    // Added in an order that differs from the expected one: by creation alone the list would read
    // late, plain, child, early. The two classes at -5 tie and keep their creation order, so
    // "child" comes before "early".
    o.AddComponent<Late>();
    o.AddComponent<Plain>();
    o.AddComponent<EarlyChild>();
    o.AddComponent<Early>();
    Frame();
    EXPECT_EQ(updates, (std::vector<std::string>{"child", "early", "plain", "late"}));
    // The list is local to this test, so the pointer must not outlast it.
    g_updates = nullptr;
}

}  // namespace
}  // namespace QuorvelTools::TouchInput

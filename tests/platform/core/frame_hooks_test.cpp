// The engine calls Update, LateUpdate and FixedUpdate only on behaviours whose type overrides
// them. Any way of overriding must still be heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

std::vector<std::string> g_heard;

class OnlyLate : public Behaviour {
public:
    void LateUpdate() override { g_heard.push_back("OnlyLate.LateUpdate"); }
};

class UpdatesInBase : public Behaviour {
public:
    void Update() override { g_heard.push_back("UpdatesInBase.Update"); }
};
class DerivedFromUpdater : public UpdatesInBase {};  // inherits an override, adds none

class PrivateFixed : public Behaviour {
private:
    void FixedUpdate() override { g_heard.push_back("PrivateFixed.FixedUpdate"); }
};

class ViaBase : public Behaviour {
public:
    void Update() override { g_heard.push_back("ViaBase.Update"); }
};

class Silent : public Behaviour {};

class FrameHooks : public EngineFixture {
protected:
    FrameHooks() {
        g_heard.clear();
        Time::SetFixedDeltaTime(0.02f);
    }
};

TEST_F(FrameHooks, EveryKindOfOverrideIsCalledAndOnlyThose) {
    SceneObject& o = SceneObject::Create("o");
    o.AddComponent<OnlyLate>();
    o.AddComponent<DerivedFromUpdater>();
    o.AddComponent<PrivateFixed>();
    o.AddComponent<Silent>();
    // Added as a plain Component pointer: the type is not seen, so every hook is called.
    o.AddComponent(std::unique_ptr<Component>(std::make_unique<ViaBase>()));
    Frame(0.02);  // FixedUpdate waits for Start, which comes after this frame's physics step
    g_heard.clear();
    Frame(0.02);
    std::sort(g_heard.begin(), g_heard.end());
    EXPECT_EQ(g_heard, (std::vector<std::string>{"OnlyLate.LateUpdate", "PrivateFixed.FixedUpdate",
                                                 "UpdatesInBase.Update", "ViaBase.Update"}));
}

}  // namespace
}  // namespace canopy::testing

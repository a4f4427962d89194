// The engine calls Update, LateUpdate and FixedUpdate only on behaviours whose type overrides
// them. Any way of overriding must still be heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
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

// Each hook's walk goes over the behaviours that have that hook only; what one behaviour does to
// another mid-walk must be seen there as in a walk over all of them.
class Hooked : public Behaviour {
public:
    Hooked(std::string name, int runOrder) : label(std::move(name)), order(runOrder) {}
    std::string label;
    int order;
    std::function<void(Hooked&)> act;  // run from this one's next hook call, once

    int ExecutionOrder() const override { return order; }

protected:
    void Heard(const char* hook) {
        g_heard.push_back(label + "." + hook);
        if (act) {
            auto f = std::move(act);
            act = nullptr;
            f(*this);
        }
    }
};
class UpdateOnly : public Hooked {
public:
    using Hooked::Hooked;

private:
    void Update() override { Heard("Update"); }
};
class LateOnly : public Hooked {
public:
    using Hooked::Hooked;

private:
    void LateUpdate() override { Heard("LateUpdate"); }
};
class FixedOnly : public Hooked {
public:
    using Hooked::Hooked;

private:
    void FixedUpdate() override { Heard("FixedUpdate"); }
};
class AllHooks : public Hooked {
public:
    using Hooked::Hooked;

private:
    void Update() override { Heard("Update"); }
    void LateUpdate() override { Heard("LateUpdate"); }
    void FixedUpdate() override { Heard("FixedUpdate"); }
};

// The behaviours of the case being run, by label.
std::vector<Hooked*> g_made;
Hooked& Named(const std::string& label) {
    for (Hooked* h : g_made) {
        if (h->label == label) {
            return *h;
        }
    }
    throw std::logic_error("no behaviour " + label);
}

template <class T>
void Make(const char* label, int order) {
    g_made.push_back(&SceneObject::Create(label).AddComponent<T>(label, order));
}

struct WalkCase {
    const char* id;
    std::function<void()> build;  // the behaviours
    std::function<void()> arm;    // once all have started: what they will do
    std::vector<std::string> firstFrame;
    std::vector<std::string> secondFrame;
};

class HookWalks : public FrameHooks, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(HookWalks, SeeWhatHappensMidWalk) {
    const WalkCase& c = GetParam();
    g_made.clear();
    c.build();
    Frame(0.02);  // Awake and Start, then their first Update
    c.arm();
    g_heard.clear();
    Frame(0.02);
    EXPECT_EQ(g_heard, c.firstFrame);
    g_heard.clear();
    Frame(0.02);
    EXPECT_EQ(g_heard, c.secondFrame);
}

const WalkCase kWalkCases[] = {
    {"RunOrderAcrossKinds",
     [] {
         Make<LateOnly>("late", 5);
         Make<AllHooks>("all", 0);
         Make<UpdateOnly>("update", -5);
         Make<FixedOnly>("fixed", 0);
         Make<UpdateOnly>("update2", 5);
     },
     [] {},
     {"all.FixedUpdate", "fixed.FixedUpdate", "update.Update", "all.Update", "update2.Update",
      "all.LateUpdate", "late.LateUpdate"},
     {"all.FixedUpdate", "fixed.FixedUpdate", "update.Update", "all.Update", "update2.Update",
      "all.LateUpdate", "late.LateUpdate"}},
    {"SwitchedOffByAnEarlierHookAndBackOn",
     // Switched off from an Update-only one's Update: neither is called again that frame. Switched
     // on from it in the next, they are back from that frame's LateUpdate.
     [] {
         Make<UpdateOnly>("switcher", 0);
         Make<LateOnly>("late", 1);
         Make<AllHooks>("all", 1);
     },
     [] {
         Named("switcher").act = [](Hooked& self) {
             Named("late").SetEnabled(false);
             Named("all").SetEnabled(false);
             self.act = [](Hooked&) {
                 Named("late").SetEnabled(true);
                 Named("all").SetEnabled(true);
             };
         };
     },
     {"all.FixedUpdate", "switcher.Update"},
     {"switcher.Update", "late.LateUpdate", "all.LateUpdate"}},
    {"DestroyedAtOnceMidWalk",
     // Destroyed at once by an earlier one in the same walk: not called, and no entry left behind.
     [] {
         Make<LateOnly>("killer", 0);
         Make<LateOnly>("victim", 1);
         Make<FixedOnly>("fixedVictim", 1);
         Make<LateOnly>("after", 2);
     },
     [] {
         Named("killer").act = [](Hooked&) {
             // Both found first: the list still names the first once it is gone.
             SceneObject& victim = Named("victim").sceneObject();
             SceneObject& fixedVictim = Named("fixedVictim").sceneObject();
             Object::DestroyImmediate(victim);
             Object::DestroyImmediate(fixedVictim);
         };
     },
     {"fixedVictim.FixedUpdate", "killer.LateUpdate", "after.LateUpdate"},
     {"killer.LateUpdate", "after.LateUpdate"}},
    {"SwitchedOffAndOnInOneWalk",
     // Off and on again while the walk is under way: it comes back at the next walk, never twice.
     [] {
         Make<UpdateOnly>("flicker", 0);
         Make<UpdateOnly>("target", 1);
     },
     [] {
         Named("flicker").act = [](Hooked&) {
             Named("target").SetEnabled(false);
             Named("target").SetEnabled(true);
         };
     },
     {"flicker.Update"},
     {"flicker.Update", "target.Update"}},
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.id;
}

INSTANTIATE_TEST_SUITE_P(Cases, HookWalks, ::testing::ValuesIn(kWalkCases),
                         [](const ::testing::TestParamInfo<WalkCase>& info) {
                             return std::string(info.param.id);
                         });

}  // namespace
}  // namespace canopy::testing

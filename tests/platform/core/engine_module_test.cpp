// Modules: one of each type per engine, found by type, and called at the hooks their type
// overrides, in the order they were made, a module made during a hook's pass included.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

std::vector<std::string> g_calls;

class TweensOnly final : public EngineModule {
public:
    void OnTweens() override { g_calls.push_back("TweensOnly.OnTweens"); }
};

class Late final : public EngineModule {
public:
    void OnTweens() override { g_calls.push_back("Late.OnTweens"); }
    void OnEndOfFrame() override { g_calls.push_back("Late.OnEndOfFrame"); }
};

// Makes Late from its first OnReadInput: Late's OnTweens comes in the same frame.
class Maker final : public EngineModule {
public:
    void OnReadInput() override {
        g_calls.push_back("Maker.OnReadInput");
        Engine::Current().Module<Late>();
    }
};

// A hook overridden out of sight (private), and one through a base that overrides it.
class HiddenStep final : public EngineModule {
public:
    int steps = 0;

private:
    void OnPhysicsStep(float) override { ++steps; }
};
class RenderBase : public EngineModule {
public:
    void OnRender() override { g_calls.push_back("RenderBase.OnRender"); }
};
class RenderDerived final : public RenderBase {};

class Silent final : public EngineModule {};

class EngineModules : public EngineFixture {
protected:
    EngineModules() {
        g_calls.clear();
        Time::SetFixedDeltaTime(0.02f);
    }
};

TEST_F(EngineModules, OneOfEachTypeFoundByTypeAndOnlyInItsEngine) {
    EXPECT_EQ(engine().FindModule<TweensOnly>(), nullptr);
    TweensOnly& made = engine().Module<TweensOnly>();
    EXPECT_EQ(&engine().Module<TweensOnly>(), &made);
    EXPECT_EQ(engine().FindModule<TweensOnly>(), &made);
    EXPECT_EQ(engine().FindModule<Silent>(), nullptr);
    EXPECT_NE(static_cast<EngineModule*>(&engine().Module<Silent>()), static_cast<EngineModule*>(&made));
    RestartEngine();
    EXPECT_EQ(engine().FindModule<TweensOnly>(), nullptr);
    EXPECT_EQ(engine().FindModule<Silent>(), nullptr);
}

TEST_F(EngineModules, CalledAtTheHooksTheyOverrideInTheOrderMade) {
    engine().Module<Silent>();
    engine().Module<TweensOnly>();
    engine().Module<Maker>();
    engine().Module<RenderDerived>();
    HiddenStep& step = engine().Module<HiddenStep>();
    Frame(0.02);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"Maker.OnReadInput", "TweensOnly.OnTweens", "Late.OnTweens",
                                                 "RenderBase.OnRender", "Late.OnEndOfFrame"}));
    EXPECT_EQ(step.steps, 1);
}

}  // namespace
}  // namespace canopy::testing

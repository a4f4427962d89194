/*
 * Checks singletons that are made at start-up for every registered class, before the first scene
 * is built. The fixture registers Tracker and an abstract class, and the tests then either load a
 * scene or run start-up directly. They look at Instance, at the number of objects bearing each
 * class's full name and at how often Tracker awoke. The objects must survive a scene reload
 * without being made again, and a destroyed one is not replaced on lookup.
 */
#include "quorvel_tools/core/design_patterns/singleton_auto_initialize.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <typeindex>

#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/core/helpers/app_version.h"
#include "quorvel_tools/core/helpers/device.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

class Tracker : public SingletonAutoInitialize<Tracker> {
public:
    // Shared by all Tracker objects, so a second one awaking anywhere would raise it to 2.
    static inline int awakes = 0;

protected:
    void Awake() override {
        // The override replaces the base version, so the base has to be called explicitly.
        SingletonAutoInitialize::Awake();
        ++awakes;
    }
};

class AbstractTracker : public SingletonAutoInitialize<AbstractTracker> {
public:
    // The pure virtual method makes the class impossible to construct; registering it is allowed
    // but must leave no entry in the registry.
    virtual void Track() = 0;
};

// Objects kept across loads are counted too, which the check after the reload relies on. Asking
// the map for an absent name gives 0.
std::map<std::string, int> CountByName() {
    std::map<std::string, int> counts;
    canopy::SceneManager::ForEachLoadedScene([&](canopy::Scene& scene) {
        scene.ForEachObject([&](canopy::SceneObject& o) { ++counts[o.name()]; });
    });
    return counts;
}

class SingletonAutoInitializeTest : public canopy::testing::EngineFixture {
protected:
    SingletonAutoInitializeTest() {
        SingletonAutoInitialize<>::Register<Tracker>();
        SingletonAutoInitialize<>::Register<Tracker>();  // a repeat is one class
        SingletonAutoInitialize<>::Register<AbstractTracker>();
        Tracker::awakes = 0;
    }
    // Only Tracker has to be taken out, because the abstract class never enters the registry, as
    // the first test checks.
    ~SingletonAutoInitializeTest() override { SingletonAutoInitialize<>::Unregister(typeid(Tracker)); }
};

TEST_F(SingletonAutoInitializeTest, EveryClassHasOneKeptObjectBeforeTheFirstScene) {
    EXPECT_EQ(Tracker::Instance(), nullptr);
    const auto& classes = SingletonAutoInitialize<>::RegisteredClasses();
    EXPECT_TRUE(std::none_of(classes.begin(), classes.end(), [](const auto& c) {
        return c.type == std::type_index(typeid(AbstractTracker));
    }));

    std::map<std::string, int> seenWhileBuilding;
    bool instancesReady = false;
    // The counts are taken inside the scene builder, since a look after the load could not tell
    // whether the objects came before the scene. The reload below runs this builder again, so the
    // captured locals must still be alive then.
    canopy::SceneManager::SetBuildList({{"Main", "main", [&](canopy::Scene&) {
                                             seenWhileBuilding = CountByName();
                                             instancesReady = Tracker::Instance() &&
                                                              Core::Helpers::AppVersion::Instance() &&
                                                              Core::Helpers::Device::Instance();
                                             return true;
                                         }}});
    canopy::SceneManager::LoadScene(0);
    Frame();

    EXPECT_TRUE(instancesReady);
    for (const auto& c : classes) {
        SCOPED_TRACE(c.fullName);
        EXPECT_EQ(seenWhileBuilding[c.fullName], 1);
    }
    EXPECT_EQ(seenWhileBuilding["QuorvelTools.Core.DesignPatterns.Tracker"], 1);
    EXPECT_EQ(seenWhileBuilding["QuorvelTools.Core.Helpers.AppVersion"], 1);
    EXPECT_EQ(seenWhileBuilding["QuorvelTools.Core.Helpers.Device"], 1);
    EXPECT_EQ(Tracker::awakes, 1);

    // Kept across a reload, and not made again.
    Tracker* tracker = Tracker::Instance();
    ASSERT_NE(tracker, nullptr);
    EXPECT_TRUE(tracker->sceneObject().isKeptAcrossLoads());
    canopy::SceneManager::LoadScene(0);
    Frame();
    EXPECT_EQ(Tracker::Instance(), tracker);
    EXPECT_EQ(CountByName()["QuorvelTools.Core.DesignPatterns.Tracker"], 1);
    EXPECT_EQ(Tracker::awakes, 1);
}

TEST_F(SingletonAutoInitializeTest, RunsBeforeOrdinaryComponentsAndStoresWithoutLookup) {
    // Lower orders run earlier, so -1100 also puts these classes ahead of a plain Singleton, whose
    // order is -1000.
    EXPECT_EQ(Attributes::ExecutionOrderOf<Tracker>(), -1100);
    engine().RunStartup();
    Tracker* tracker = Tracker::Instance();
    ASSERT_NE(tracker, nullptr);
    EXPECT_EQ(tracker->ExecutionOrder(), -1100);
    canopy::Object::Destroy(tracker->sceneObject());
    Frame();
    EXPECT_EQ(Tracker::Instance(), nullptr) << "no lookup, no creation";
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns

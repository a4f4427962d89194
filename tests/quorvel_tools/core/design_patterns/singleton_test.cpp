/*
 * Checks the scene singleton: how Instance finds, creates or refuses a component according to the
 * attribute of its class. Small test classes cover the settings: AutoCreated has the defaults,
 * SceneOnly is never created by lookup, Replacing gives way to a newcomer, and InheritsAttribute
 * takes its attribute from a base. Static hook counters show when a component was really
 * registered or cleared, and Ref shows whether an object is still alive. Destruction is completed
 * at the end of a frame, so the tests run Frame before they check for it. The later cases cover
 * quitting, engine teardown and the update order.
 */
#include "quorvel_tools/core/design_patterns/singleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/scene.h"
#include "platform/core/scene_manager.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::DesignPatterns {
namespace {

using canopy::SceneObject;

// Counts of the hooks, per class, reset by the fixture.
struct HookCounts {
    int instantiated = 0;
    int uninstantiated = 0;
};

// No attribute: kept across loads, duplicates refused, created on demand, component destroyed.
class AutoCreated : public Singleton<AutoCreated> {
public:
    // Static and declared in each class, so the count outlives the component and does not mix with
    // that of SceneOnly.
    static inline HookCounts counts;

protected:
    void OnInstantiate() override { ++counts.instantiated; }
    void OnUninstantiate() override { ++counts.uninstantiated; }
};

// Set as the scene-level managers are: found in the scene only, duplicates destroyed whole.
class SceneOnly : public Singleton<SceneOnly> {
public:
    static constexpr SingletonAttribute singletonAttribute{DontDestroyOnLoadMode::Disable,
                                                           MultipleInstanceMode::Ignore,
                                                           AutoCreateMode::Disable, DestroyMode::GameObject};
    static inline HookCounts counts;

protected:
    void OnUninstantiate() override { ++counts.uninstantiated; }
};

// Under Replace the newest component wins; the one it displaces is destroyed without its scene
// object.
class Replacing : public Singleton<Replacing> {
public:
    static constexpr SingletonAttribute singletonAttribute{DontDestroyOnLoadMode::Disable,
                                                           MultipleInstanceMode::Replace,
                                                           AutoCreateMode::Disable, DestroyMode::Component};
};

// The attribute comes from an intermediate base, as a class attribute is inherited.
template <class T>
class ManagerBase : public Singleton<T> {
public:
    // Found through ordinary member lookup on the derived class, so a class that declares its own
    // attribute would hide this one.
    static constexpr SingletonAttribute singletonAttribute{DontDestroyOnLoadMode::Disable,
                                                           MultipleInstanceMode::Ignore,
                                                           AutoCreateMode::Disable, DestroyMode::Component};
};
class InheritsAttribute : public ManagerBase<InheritsAttribute> {};

// Records the order of Update calls, to see the engine apply the execution order.
std::vector<std::string>* g_updates = nullptr;

class Ordinary : public canopy::Behaviour {
protected:
    void Update() override {
        if (g_updates) {
            g_updates->push_back("ordinary");
        }
    }
};

class UpdatesFirst : public Singleton<UpdatesFirst> {
protected:
    void Update() override {
        if (g_updates) {
            g_updates->push_back("singleton");
        }
    }
};

// Covers all loaded scenes and includes objects kept across loads, as the lookup test relies on.
int CountObjectsNamed(const std::string& name) {
    int count = 0;
    canopy::SceneManager::ForEachLoadedScene([&](canopy::Scene& scene) {
        scene.ForEachObject([&](SceneObject& o) { count += o.name() == name ? 1 : 0; });
    });
    return count;
}

int CountAllObjects() {
    int count = 0;
    canopy::SceneManager::ForEachLoadedScene(
        [&](canopy::Scene& scene) { scene.ForEachObject([&](SceneObject&) { ++count; }); });
    return count;
}

class SingletonTest : public canopy::testing::EngineFixture {
protected:
    // The counters are static and would otherwise carry over from one test to the next.
    SingletonTest() {
        AutoCreated::counts = {};
        SceneOnly::counts = {};
    }
};

TEST_F(SingletonTest, AttributesResolveOwnInheritedOrDefault) {
    EXPECT_EQ(SingletonAttributeOf<AutoCreated>(), SingletonAttribute::Default());
    EXPECT_EQ(SingletonAttribute::Default(),
              SingletonAttribute(DontDestroyOnLoadMode::Enable, MultipleInstanceMode::Ignore,
                                 AutoCreateMode::Enable, DestroyMode::Component));
    EXPECT_EQ(SingletonAttributeOf<SceneOnly>().Destroy(), DestroyMode::GameObject);
    EXPECT_EQ(SingletonAttributeOf<InheritsAttribute>(), ManagerBase<InheritsAttribute>::singletonAttribute);
    // Pins the numeric values, so that reordering the enumerators does not go unnoticed.
    EXPECT_EQ(static_cast<int>(MultipleInstanceMode::Replace), 0);
    EXPECT_EQ(static_cast<int>(DestroyMode::GameObject), 1);
}

TEST_F(SingletonTest, LookupCreatesANamedKeptObjectOnce) {
    AutoCreated* first = AutoCreated::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->sceneObject().name(), "QuorvelTools.Core.DesignPatterns.AutoCreated");
    EXPECT_TRUE(first->sceneObject().isKeptAcrossLoads());
    EXPECT_EQ(AutoCreated::Instance(), first);
    EXPECT_EQ(CountObjectsNamed(first->sceneObject().name()), 1);
    EXPECT_EQ(AutoCreated::counts.instantiated, 1);

    // The load replaces the current scene. The same pointer and an uninstantiated count of 0 show
    // that the object survived and was not destroyed and made anew.
    canopy::SceneManager::SetBuildList({{"Main", "main", [](canopy::Scene&) { return true; }}});
    canopy::SceneManager::LoadScene(0);
    Frame();
    EXPECT_EQ(AutoCreated::Instance(), first);
    EXPECT_EQ(AutoCreated::counts.uninstantiated, 0);
}

TEST_F(SingletonTest, LookupWithoutAutoCreateYieldsNoneAndCreatesNothing) {
    // Counting all objects also catches one that was created but never registered, which Instance
    // alone would not reveal.
    const int before = CountAllObjects();
    EXPECT_EQ(SceneOnly::Instance(), nullptr);
    EXPECT_EQ(InheritsAttribute::Instance(), nullptr);
    EXPECT_EQ(CountAllObjects(), before);
}

TEST_F(SingletonTest, ComponentInTheSceneRegistersItselfAndIsKeptAsTheClassSays) {
    SceneObject& sceneOnlyHost = SceneObject::Create("Managers");
    SceneOnly& sceneOnly = sceneOnlyHost.AddComponent<SceneOnly>();
    // No frame has run yet, so registration must happen as soon as the component is added.
    EXPECT_EQ(SceneOnly::Instance(), &sceneOnly);
    EXPECT_FALSE(sceneOnlyHost.isKeptAcrossLoads());

    SceneObject& autoCreatedHost = SceneObject::Create("Cameras");
    AutoCreated& autoCreated = autoCreatedHost.AddComponent<AutoCreated>();
    EXPECT_EQ(AutoCreated::Instance(), &autoCreated);
    EXPECT_TRUE(autoCreatedHost.isKeptAcrossLoads()) << "found in the scene, then kept";
    // The full class name is given only to objects that the lookup creates; a host from the scene
    // keeps its own name.
    EXPECT_EQ(autoCreated.sceneObject().name(), "Cameras");
}

TEST_F(SingletonTest, DuplicateUnderIgnoreIsDestroyedAsTheClassSays) {
    struct Case {
        const char* name;
        bool wholeObject;
    };
    for (const Case& c :
         {Case{"SceneOnly destroys the object", true}, Case{"AutoCreated destroys the component", false}}) {
        SCOPED_TRACE(c.name);
        SceneObject& firstHost = SceneObject::Create("first");
        SceneObject& secondHost = SceneObject::Create("second");
        // The host and the component are watched separately, because the two classes differ in
        // which of them is destroyed.
        canopy::Ref<SceneObject> second(&secondHost);
        canopy::Behaviour* registered = nullptr;
        canopy::Ref<canopy::Behaviour> duplicate;
        if (c.wholeObject) {
            registered = &firstHost.AddComponent<SceneOnly>();
            duplicate = &secondHost.AddComponent<SceneOnly>();
        } else {
            registered = &firstHost.AddComponent<AutoCreated>();
            duplicate = &secondHost.AddComponent<AutoCreated>();
        }
        Frame();
        EXPECT_FALSE(duplicate);
        EXPECT_EQ(static_cast<bool>(second), !c.wholeObject);
        if (c.wholeObject) {
            EXPECT_EQ(SceneOnly::Instance(), registered);
            // The refused component was never the registered one, so its destruction must not run
            // the hook.
            EXPECT_EQ(SceneOnly::counts.uninstantiated, 0);
        } else {
            EXPECT_EQ(AutoCreated::Instance(), registered);
            EXPECT_EQ(AutoCreated::counts.uninstantiated, 0);
        }
        canopy::Object::Destroy(firstHost);
        // In the SceneOnly pass the second host is already gone, so the Ref has to be tested
        // before it is dereferenced.
        if (second) {
            canopy::Object::Destroy(*second);
        }
        Frame();
    }
}

TEST_F(SingletonTest, DuplicateFromASecondSceneIsRefused) {
    canopy::SceneManager::SetBuildList({
        {"Main", "main",
         [](canopy::Scene&) {
             SceneObject::Create("MenuManager").AddComponent<SceneOnly>();
             return true;
         }},
        {"Extra", "extra",
         [](canopy::Scene&) {
             SceneObject::Create("MenuManager").AddComponent<SceneOnly>();
             return true;
         }},
    });
    canopy::SceneManager::LoadScene(0);
    Frame();
    SceneOnly* registered = SceneOnly::Instance();
    ASSERT_NE(registered, nullptr);
    // An additive load keeps the first scene, so the two components meet. SceneOnly is not kept
    // across loads, and a plain load would remove the first one together with its scene.
    canopy::SceneManager::LoadScene(1, canopy::LoadSceneMode::Additive);
    Frames(2);
    EXPECT_EQ(SceneOnly::Instance(), registered);
    EXPECT_EQ(canopy::FindObjectsByType<SceneOnly>().size(), 1u);
    // SceneOnly destroys a duplicate with its whole object, so no empty second MenuManager may
    // remain.
    EXPECT_EQ(CountObjectsNamed("MenuManager"), 1);
}

TEST_F(SingletonTest, ReplaceHandsTheRegistrationToTheNewcomer) {
    Replacing& first = SceneObject::Create("first").AddComponent<Replacing>();
    canopy::Ref<Replacing> old(&first);
    Replacing& second = SceneObject::Create("second").AddComponent<Replacing>();
    // The registration changes hands at once, while the old component is destroyed only by the
    // following frame.
    EXPECT_EQ(Replacing::Instance(), &second);
    Frame();
    EXPECT_FALSE(old);
    // Checked again after the frame, because the destruction of the old component must not clear a
    // registration that is no longer its own.
    EXPECT_EQ(Replacing::Instance(), &second);
}

TEST_F(SingletonTest, DestroyingTheRegisteredOneClearsItOnce) {
    AutoCreated* first = AutoCreated::Instance();
    const canopy::Ref<AutoCreated> firstRef(first);
    SceneObject& duplicateHost = SceneObject::Create("duplicate");
    duplicateHost.AddComponent<AutoCreated>();  // refused: destroyed without a hook call
    Frame();
    EXPECT_EQ(AutoCreated::counts.uninstantiated, 0);

    canopy::Object::Destroy(first);
    EXPECT_EQ(AutoCreated::Instance(), first) << "still alive until the end of the frame";
    Frame();
    EXPECT_EQ(AutoCreated::counts.uninstantiated, 1);
    AutoCreated* again = AutoCreated::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_FALSE(firstRef);
    // A new component may be placed at the address of the old one, where raw pointers would
    // compare equal, so the two are compared as Ref.
    EXPECT_NE(canopy::Ref<AutoCreated>(again), firstRef);
    // One for the first lookup and one for the lookup after the destruction; the refused duplicate
    // adds nothing.
    EXPECT_EQ(AutoCreated::counts.instantiated, 2);
}

TEST_F(SingletonTest, UninstantiateTakesTheObjectOrTheComponent) {
    for (const bool destroyGameObject : {true, false}) {
        SCOPED_TRACE(destroyGameObject ? "object" : "component");
        SceneObject& host = SceneObject::Create("host");
        canopy::Ref<SceneObject> hostRef(&host);
        host.AddComponent<SceneOnly>();
        // The argument outweighs the class's own setting: SceneOnly asks for the whole object to
        // be destroyed, yet with false the host survives.
        SceneOnly::Uninstantiate(destroyGameObject);
        Frame();
        EXPECT_EQ(SceneOnly::Instance(), nullptr);
        EXPECT_EQ(static_cast<bool>(hostRef), !destroyGameObject);
        if (hostRef) {
            canopy::Object::Destroy(*hostRef);
            Frame();
        }
    }
    // The hook runs once in each pass, whether the object or only the component goes, and the
    // counter is not reset in between.
    EXPECT_EQ(SceneOnly::counts.uninstantiated, 2);
}

TEST_F(SingletonTest, InstantiateForcesCreationOnTheGivenObject) {
    SceneObject& host = SceneObject::Create("host");
    host.SetActive(false);  // not found by the scene search, registered all the same
    // With no candidate given, a component is made on the host. This works although SceneOnly
    // forbids creation on lookup, since that setting concerns Instance only.
    SceneOnly::Instantiate(nullptr, &host);
    SceneOnly* created = host.GetComponent<SceneOnly>();
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(SceneOnly::Instance(), created);

    // With one registered, a candidate is refused as any duplicate is.
    SceneObject& other = SceneObject::Create("other");
    canopy::Ref<SceneObject> otherRef(&other);
    // The candidate's host goes as well, because SceneOnly destroys duplicates with their whole
    // object.
    SceneOnly::Instantiate(&other.AddComponent<SceneOnly>(), &other);
    Frame();
    EXPECT_FALSE(otherRef);
    EXPECT_EQ(SceneOnly::Instance(), created);
}

TEST_F(SingletonTest, NothingIsCreatedOnceQuitting) {
    AutoCreated* existing = AutoCreated::Instance();
    ASSERT_NE(existing, nullptr);
    canopy::Application::Quit();
    EXPECT_TRUE(AutoCreated::onApplicationQuit());
    canopy::Object::Destroy(existing);
    Frame();
    // Counted after the destruction is complete, so that only the two lookups lie between the
    // counts.
    const int before = CountAllObjects();
    EXPECT_EQ(AutoCreated::Instance(), nullptr);
    EXPECT_EQ(UpdatesFirst::Instance(), nullptr) << "a class that had no instance at quit";
    EXPECT_EQ(CountAllObjects(), before);
}

// Looks the auto-created singleton up from its destruction handler, as a listener that signs off.
class SignsOffOnDestroy : public canopy::Behaviour {
public:
    // Static, because the component no longer exists when the test reads the result.
    static inline bool found = false;

protected:
    void OnDestroy() override { found = AutoCreated::Instance() != nullptr; }
};

TEST_F(SingletonTest, TeardownFindsWhatIsRegisteredAndCreatesNothing) {
    for (const bool registered : {true, false}) {
        SCOPED_TRACE(registered ? "registered and kept" : "none registered");
        AutoCreated::counts = {};
        SignsOffOnDestroy::found = false;
        if (registered) {
            ASSERT_NE(AutoCreated::Instance(), nullptr);  // kept, so it outlives the scene's objects
        }
        SceneObject::Create("listener").AddComponent<SignsOffOnDestroy>();
        Frame();
        // The restart tears down the running engine and so triggers OnDestroy, which calls
        // Instance in the middle of the teardown.
        RestartEngine();
        EXPECT_EQ(SignsOffOnDestroy::found, registered);
        // The expected 1 is the creation at the top of this pass. With none registered, the lookup
        // from OnDestroy must return null and leave the count at 0.
        EXPECT_EQ(AutoCreated::counts.instantiated, registered ? 1 : 0) << "nothing built while tearing down";
    }
}

TEST_F(SingletonTest, QuitFlagBelongsToOneRun) {
    canopy::Application::Quit();
    RestartEngine();
    // The restart must reset the flag, otherwise lookups in the new run would keep returning null.
    EXPECT_FALSE(AutoCreated::onApplicationQuit());
    EXPECT_NE(AutoCreated::Instance(), nullptr);
}

TEST_F(SingletonTest, ExecutionOrderRunsSingletonsBeforeOrdinaryComponents) {
    std::vector<std::string> updates;
    g_updates = &updates;
    // By order of creation this one would update first, so only the execution order, -1000 against
    // 0, can put the singleton ahead of it.
    SceneObject::Create("ordinary").AddComponent<Ordinary>();  // created first
    SceneObject::Create("singleton").AddComponent<UpdatesFirst>();
    Frame();
    // The vector is local to this test, so the global pointer is reset before it goes out of
    // scope; while it is null the Update methods record nothing.
    g_updates = nullptr;
    EXPECT_EQ(updates, (std::vector<std::string>{"singleton", "ordinary"}));
    EXPECT_EQ(Attributes::ExecutionOrderOf<UpdatesFirst>(), -1000);
    EXPECT_EQ(Attributes::ExecutionOrderOf<Ordinary>(), 0);
}

}  // namespace
}  // namespace QuorvelTools::Core::DesignPatterns

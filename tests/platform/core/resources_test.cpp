/*
 * Checks loading assets by name, copying them at run time, quitting, and the application's data
 * path and version. A loader registered with Resources turns a name into an asset, and later loads
 * of that name must give the same object without running the loader again. The quit test has a
 * component and a listener write to one list, which shows both their order and how often each was
 * told.
 */
#include <gtest/gtest.h>

#include "platform/core/application.h"
#include "platform/core/behaviour.h"
#include "platform/core/data_asset.h"
#include "platform/core/resources.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

class Tuning : public DataAssetOf<Tuning> {
public:
    float speed = 1.0f;
    std::vector<int> steps;
};

// Exists only to be asked for under the name of a Tuning.
class Other : public DataAssetOf<Other> {};

class ResourcesAndApp : public EngineFixture {};

TEST_F(ResourcesAndApp, LoadsByNameOnceAndChecksTheType) {
    int loads = 0;
    Resources::AddLoader([&](std::string_view name) -> std::unique_ptr<DataAsset> {
        // Null tells Resources that this loader doesn't know the name.
        if (name != "Tuning") {
            return nullptr;
        }
        ++loads;
        auto t = std::make_unique<Tuning>();
        t->speed = 4.0f;
        return t;
    });
    Tuning* a = Resources::Load<Tuning>("Tuning");
    ASSERT_NE(a, nullptr);
    EXPECT_FLOAT_EQ(a->speed, 4.0f);
    // The loader never sets a name, so it must have come from the load.
    EXPECT_EQ(a->name(), "Tuning");
    EXPECT_EQ(Resources::Load<Tuning>("Tuning"), a) << "the same asset, loaded once";
    EXPECT_EQ(loads, 1);
    // The asset is already loaded by now, so the type has to be checked on a repeated load too.
    EXPECT_EQ(Resources::Load<Other>("Tuning"), nullptr) << "wrong type";
    EXPECT_EQ(Resources::Load<Tuning>("Missing"), nullptr);
}

TEST_F(ResourcesAndApp, RunTimeCopiesAreIndependent) {
    Tuning original;
    original.SetName("Level tuning");
    original.steps = {1, 2};
    // The caller owns the copy; its vector must be its own, so the original keeps two steps when
    // the copy gets a third.
    std::unique_ptr<Tuning> copy = Instantiate(original);
    copy->steps.push_back(3);
    copy->speed = 9.0f;
    EXPECT_EQ(original.steps.size(), 2u);
    EXPECT_FLOAT_EQ(original.speed, 1.0f);
    EXPECT_EQ(copy->name(), "Level tuning");
    EXPECT_NE(copy->GetInstanceID(), original.GetInstanceID());
}

TEST_F(ResourcesAndApp, QuitTellsComponentsThenListeners) {
    std::vector<std::string> order;
    struct QuitProbe : Behaviour {
        explicit QuitProbe(std::vector<std::string>* o) : order(o) {}
        void OnApplicationQuit() override { order->push_back("component"); }
        std::vector<std::string>* order;
    };
    SceneObject::Create("q").AddComponent<QuitProbe>(&order);
    Application::quitting().Add([&] { order.push_back("listener"); });
    EXPECT_FALSE(Application::isQuitting());
    Application::Quit();
    // A second quit must notify nobody, or the list below would hold more than two entries.
    Application::Quit();
    EXPECT_TRUE(Application::isQuitting());
    // The extra parentheses stop the macro from splitting the braced list at its comma.
    EXPECT_EQ(order, (std::vector<std::string>{"component", "listener"}));
}

TEST_F(ResourcesAndApp, DataDirectoryAndVersion) {
    EXPECT_EQ(Application::persistentDataPath(), dataDir());
    Application::SetVersion("1.4.0");
    EXPECT_EQ(Application::version(), "1.4.0");
    EXPECT_FALSE(Application::DefaultPersistentDataPath().empty());
}

}  // namespace
}  // namespace canopy::testing

/*
 * The detection of a changed application version between two starts is checked here. A run sets
 * the version text and starts the engine; during startup the tracker compares the text with the
 * one kept in the preferences, publishes the outcome in static fields and stores the new text.
 * Restarting the engine keeps the preferences, which lets a test play several runs in a row.
 */
#include "quorvel_tools/core/helpers/app_version.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/core/application.h"
#include "platform/core/preferences.h"
#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Helpers {
namespace {

using Calls = std::vector<std::pair<std::string, std::string>>;

class AppVersionTest : public canopy::testing::EngineFixture {
protected:
    // One application start with this version text.
    void Start(const std::string& version) {
        // The version has to be set before startup runs, because the comparison takes place there.
        canopy::Application::SetVersion(version);
        engine().RunStartup();
        ASSERT_NE(AppVersion::Instance(), nullptr);
    }
    // Ends the run (the store persists) and boots the next one.
    void Restart() { RestartEngine(); }

    void Listen(Calls& calls) {
        // The callback holds a reference to calls, so the caller's vector must live as long as the
        // callback can be called.
        AppVersion::Instance()->WhenUpdated(
            [&calls](const std::string& previous, const std::string& current) {
                calls.emplace_back(previous, current);
            });
    }
};

TEST_F(AppVersionTest, ComparesTheStoredVersionWithThisStart) {
    struct Case {
        const char* what;
        const char* stored;  // nullptr: a fresh install
        const char* running;
        bool updated;
        const char* previous;
    };
    // Any difference counts as an update, including a downgrade or a change of letter case. A
    // fresh install is compared with 0.0.0, so installing 0.0.0 itself is not one.
    const Case cases[] = {
        {"fresh install", nullptr, "1.2", true, "0.0.0"},
        {"fresh install of 0.0.0", nullptr, "0.0.0", false, "0.0.0"},
        {"same version", "1.2", "1.2", false, "1.2"},
        {"update", "1.2", "1.3", true, "1.2"},
        {"downgrade", "1.3", "1.2", true, "1.3"},
        {"letter case only", "1.2-beta", "1.2-Beta", true, "1.2-beta"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The preferences outlive the restart at the end of the previous row and would otherwise
        // turn a fresh install into a known version.
        canopy::Preferences::DeleteAll();
        if (c.stored) {
            canopy::Preferences::SetString("AppVersion", c.stored);
        }
        Start(c.running);
        EXPECT_TRUE(AppVersion::isInitialized);
        EXPECT_EQ(AppVersion::hasBeenUpdated, c.updated);
        EXPECT_EQ(AppVersion::previousVersion, c.previous);
        EXPECT_EQ(AppVersion::currentVersion, c.running);
        EXPECT_EQ(canopy::Preferences::GetString("AppVersion"), c.running);

        Calls calls;
        Listen(calls);
        // A listener added after startup is called at once if there was an update; no frame has
        // run in between.
        EXPECT_EQ(calls, (c.updated ? Calls{{c.previous, c.running}} : Calls{}));
        Restart();
    }
}

TEST_F(AppVersionTest, TheStoredVersionSurvivesARestart) {
    Start("1.2");
    Restart();
    Start("1.2");
    EXPECT_FALSE(AppVersion::hasBeenUpdated);
    Calls calls;
    Listen(calls);
    Frames(3);
    EXPECT_TRUE(calls.empty()) << "kept, and never called in this process";

    Restart();
    Start("1.3");
    EXPECT_TRUE(AppVersion::hasBeenUpdated);
    EXPECT_EQ(AppVersion::previousVersion, "1.2");
}

TEST_F(AppVersionTest, IsAKeptSingletonThatRunsEarly) {
    Start("2.0");
    AppVersion* tracker = AppVersion::Instance();
    EXPECT_TRUE(tracker->sceneObject().isKeptAcrossLoads());
    EXPECT_EQ(tracker->sceneObject().name(), "QuorvelTools.Core.Helpers.AppVersion");
    EXPECT_EQ(tracker->ExecutionOrder(), -1100);
}

}  // namespace
}  // namespace QuorvelTools::Core::Helpers

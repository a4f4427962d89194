/*
 * Builds the sample level scene from content and checks how GameManager moves from level to level.
 * One test calls NextLevel and follows the active level through the sequence; the other counts the
 * listeners of the OnFinish event around the manager's life. Both build the scene inside a block,
 * so the activation batch has ended before the objects are looked up. Removal of objects needs a
 * frame to run.
 */
#include "quorvel_tools/level_manager/example/game_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/core/design_patterns/event_bus.h"
#include "quorvel_tools/level_manager/example/prefab_level_example.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::LevelManager::Example {
namespace {

using Core::DesignPatterns::EventBus;

class GameManagerExample : public canopy::testing::EngineFixture {
protected:
    // BuildScene takes paths relative to this root, so it has to be set before a test body runs.
    GameManagerExample() { canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content"); }
};

// The sample sequence in content/samples/levels: meadow, orchard, ridge, then orchard and ridge
// again and again.
TEST_F(GameManagerExample, WalksTheSampleSequenceOneFinishedLevelAfterAnother) {
    {
        canopy::Engine::ActivationBatch batch(engine());
        ASSERT_TRUE(canopy::Content::BuildScene("samples/levels/scene.json"));
    }
    auto* game = canopy::SceneObject::Find("Game")->GetComponent<GameManager>();
    ASSERT_NE(game, nullptr);
    LevelManager* manager = game->m_levelManager.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager, LevelManager::Instance());

    // The loop goes back to position 1, not 0, so meadow plays once: number 3 gives orchard, 4
    // gives ridge and 5 gives orchard again.
    const std::vector<std::string> expected = {"meadow", "orchard", "ridge", "orchard", "ridge", "orchard"};
    canopy::Ref<PrefabLevelExample> previous;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        auto* level = manager->GetActiveLevel<PrefabLevelExample>();
        ASSERT_NE(level, nullptr) << i;
        EXPECT_EQ(level->LevelData()->Id(), expected[i]);
        EXPECT_EQ(game->m_levelIndex, static_cast<std::int32_t>(i));
        EXPECT_EQ(level->transform().parent(), &manager->transform());
        // A Ref reads as empty once its object is destroyed. In the first pass it is still unset,
        // so the check only has meaning from the second pass on.
        EXPECT_FALSE(previous) << "the level before is gone by the next frame";
        previous = level;
        game->NextLevel();
        Frame();
    }
    // Six passes end with a NextLevel, and one level was loaded when the scene started, which
    // makes seven.
    EXPECT_EQ(manager->LoadedLevelDataCount(), static_cast<int>(expected.size()) + 1);
    EXPECT_EQ(manager->GetAllLoadedLevelData().size(), expected.size() + 1);
    EXPECT_EQ(log.Count(canopy::LogLevel::Error), 0);
}

TEST_F(GameManagerExample, ADestroyedGameManagerStopsListening) {
    // The test compares against this count instead of zero, so other listeners on the event would
    // not disturb it.
    const std::size_t before = EventBus::Get<PrefabLevelExample::OnFinish>().ListenerCount();
    {
        canopy::Engine::ActivationBatch batch(engine());
        ASSERT_TRUE(canopy::Content::BuildScene("samples/levels/scene.json"));
    }
    EXPECT_EQ(EventBus::Get<PrefabLevelExample::OnFinish>().ListenerCount(), before + 1);
    canopy::Object::Destroy(canopy::SceneObject::Find("Game"));
    Frame();
    EXPECT_EQ(EventBus::Get<PrefabLevelExample::OnFinish>().ListenerCount(), before);
    // Finishing now reaches nobody and loads nothing.
    LevelManager* manager = LevelManager::Instance();
    ASSERT_NE(manager, nullptr);
    EventBus::Get<PrefabLevelExample::OnFinish>().Invoke();
    // The one request is the level loaded at the start. A count of 2 would mean the event still
    // reached the destroyed manager's handler.
    EXPECT_EQ(manager->LoadedLevelDataCount(), 1);
}

}  // namespace
}  // namespace QuorvelTools::LevelManager::Example

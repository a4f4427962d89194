// The level manager's example: a LevelManager whose sequence loops over three template levels
// (meadow, orchard, ridge; after the last it goes back to the second), and the example's
// GameManager, which loads the next level whenever the active one raises its OnFinish. Six levels
// are finished one after another; each line names the level that became active.
#include <cstdio>
#include <string>

#include "game_manager.h"
#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "prefab_level_example.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

using QuorvelTools::LevelManager::Example::GameManager;
using QuorvelTools::LevelManager::Example::PrefabLevelExample;

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    canopy::Engine engine({.persistentDataPath = argc > 1 ? argv[1] : "level-manager-data"});
    canopy::Content::SetRoot(EXAMPLE_CONTENT_DIR);
    {
        canopy::Engine::ActivationBatch batch(engine);
        if (!canopy::Content::BuildScene("samples/levels/scene.json")) {
            return 1;
        }
    }
    canopy::SceneObject* object = canopy::SceneObject::Find("Game");
    auto* game = object ? object->GetComponent<GameManager>() : nullptr;
    auto* manager = game ? game->m_levelManager.Get() : nullptr;
    if (!manager) {
        std::puts("the example scene has no game manager with a level manager");
        return 1;
    }
    canopy::Ref<PrefabLevelExample> previous;
    for (int i = 0; i < 6; ++i) {
        auto* level = manager->GetActiveLevel<PrefabLevelExample>();
        if (!level) {
            std::printf("no active level at step %d\n", i);
            return 1;
        }
        std::printf("level %d: %s, %d blocks under %s%s\n", game->m_levelIndex,
                    level->LevelData()->Id().c_str(), level->transform().childCount(),
                    level->transform().parent()->sceneObject().name().c_str(),
                    previous ? " (the level before is still there)" : "");
        previous = level;
        game->NextLevel();
        engine.Frame(1.0 / 60.0);
    }
    std::printf("%d levels loaded\n", manager->LoadedLevelDataCount());
    return 0;
}

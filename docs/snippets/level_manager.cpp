// The level-manager guide's first use: a level class, a sequence in content, a level loaded.
#include <cstdio>

#include "platform/content/content.h"
#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "quorvel_tools/level_manager/level_manager.h"
#include "quorvel_tools/level_manager/levels/level_data.h"
#include "quorvel_tools/level_manager/levels/prefabs/prefab_level.h"
#include "snippets.h"

// [level]
// The component on a level template's root: what the game finds when the level is built.
class Pond : public QuorvelTools::LevelManager::Levels::Prefabs::PrefabLevel {
    CANOPY_SERIALIZABLE(Pond);
};
CANOPY_REGISTER_TYPE(Pond, "Docs.Pond") {}
// [level]

int LevelManagerFirstUse() {
    canopy::Engine engine({.persistentDataPath = "snippet-data"});
    canopy::Content::SetRoot(SNIPPET_CONTENT_DIR);
    {
        canopy::Engine::ActivationBatch batch(engine);
        canopy::Content::BuildScene("levels.json");  // a LevelManager with levels/sequence.json
    }
    // [first use]
    using QuorvelTools::LevelManager::LevelManager;
    LevelManager* levels = LevelManager::Instance();
    levels->LoadLevel(
        2, [] { std::puts("loading"); }, {},
        [levels] { std::printf("ready: %s\n", levels->ActiveLevelData()->Id().c_str()); },
        true);  // the active level goes first
    // [first use]
    engine.Frame(1.0 / 60.0);
    const Pond* pond = levels->GetActiveLevel<Pond>();
    return pond && pond->LevelData()->Id() == "shallows" ? 0 : 1;
}

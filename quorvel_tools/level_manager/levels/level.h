#pragma once

#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/ref.h"

namespace canopy {
class SceneObject;
}  // namespace canopy

namespace QuorvelTools::LevelManager::Levels {

class LevelData;

/// The built level, a component on the level's root object in the running scenes. Its data
/// copy (LevelData) built it and is the one that removes it again.
class Level : public canopy::Behaviour {
public:
    /// The data copy that built this level. Set only by the level-management code.
    ///@{
    [[nodiscard]] Levels::LevelData* LevelData() const { return levelData_.Get(); }
    void SetLevelData(Levels::LevelData* data);
    ///@}

    /// The root objects of a scene level's scene, in the scene's order; empty for template levels.
    /// Set only by the level-management code.
    ///@{
    [[nodiscard]] const std::vector<canopy::Ref<canopy::SceneObject>>& RootSceneObjects() const {
        return rootSceneObjects_;
    }
    void SetRootSceneObjects(std::vector<canopy::Ref<canopy::SceneObject>> roots) {
        rootSceneObjects_ = std::move(roots);
    }
    ///@}

    /// The last value given to SetActive.
    [[nodiscard]] bool IsActivated() const { return isActivated_; }
    /// Shows or hides a scene level's whole scene; a template level only records the value.
    void SetActive(bool value);

protected:
    Level() = default;

private:
    canopy::Ref<Levels::LevelData> levelData_;
    std::vector<canopy::Ref<canopy::SceneObject>> rootSceneObjects_;
    bool isActivated_ = false;
};

}  // namespace QuorvelTools::LevelManager::Levels

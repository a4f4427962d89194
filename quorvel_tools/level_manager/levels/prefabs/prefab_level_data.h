#pragma once

#include "platform/content/content.h"
#include "platform/core/ref.h"
#include "quorvel_tools/level_manager/levels/level_data.h"

namespace QuorvelTools::LevelManager::Levels::Prefabs {

/// Builds a template level. The build is done inside Load: `finish` runs before
/// Load returns and no progress is ever reported.
///
/// In content, m_levelRef names the template file, whose root object carries the PrefabLevel:
/// @code
///   {"type": "PrefabLevelData", "fields": {"m_id": "forest", "m_levelRef": {"path": "levels/forest.json"}}}
/// @endcode
class PrefabLevelData : public canopy::DataAssetOf<PrefabLevelData, LevelData> {
public:
    /// The template of the level (see m_levelRef).
    ///@{
    [[nodiscard]] canopy::SceneTemplate* LevelRef() const { return m_levelRef.Get(); }
    void SetLevelRef(canopy::SceneTemplate* levelRef) { m_levelRef = levelRef; }
    ///@}

protected:
    /// Builds the level from its template under the level manager's object, or destroys it (see the class).
    ///@{
    void Load(ProgressCallback _onProgressLoadCallback, Callback _onFinishLoadCallback) override;
    void Unload(Callback _onFinishUnloadCallback) override;
    ///@}

    /// The template of the level; its root carries a PrefabLevel.
    canopy::Ref<canopy::SceneTemplate> m_levelRef;

private:
    CANOPY_SERIALIZABLE(PrefabLevelData);
};

}  // namespace QuorvelTools::LevelManager::Levels::Prefabs

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "quorvel_tools/core/design_patterns/singleton.h"
#include "quorvel_tools/level_manager/level_sequences/level_sequence.h"
#include "quorvel_tools/level_manager/levels/level.h"
#include "quorvel_tools/level_manager/levels/level_data.h"
#include "quorvel_tools/level_manager/s_loading_level_infos.h"

namespace QuorvelTools::LevelManager {

/// Loads levels by number. It asks its level sequence for the level data asset of a
/// number, makes a run-time copy of it (the registry's copy: every serialised field, m_id and the
/// level reference included), and lets the copy build the level: a template level under this
/// component's object, a scene level next to the running scenes. With automatic unloading the
/// active level is removed first, and the new one is built once the removal reports completion.
///
/// Placed in the scene by hand (it is never created on demand) and dropped with it:
/// @code
///   {"name": "Levels", "components": [{"type": "LevelManager",
///                                      "fields": {"m_levelSequence": {"path": "levels/sequence.json"}}}]}
/// @endcode
///
/// Order inside LoadLevel(n, start, progress, finish, true) with template levels: the old level's
/// object is handed to the engine for destruction (it goes at the end of the frame), start, the new
/// level is created and becomes active, finish, then its copy joins GetAllLoadedLevelData().
class LevelManager : public Core::DesignPatterns::Singleton<LevelManager> {
public:
    /// How the singleton base treats this class: lives in its scene, a second one ignored and destroyed with
    /// its object, never created on demand.
    static constexpr Core::DesignPatterns::SingletonAttribute singletonAttribute{
        Core::DesignPatterns::DontDestroyOnLoadMode::Disable,
        Core::DesignPatterns::MultipleInstanceMode::Ignore, Core::DesignPatterns::AutoCreateMode::Disable,
        Core::DesignPatterns::DestroyMode::GameObject};

    /// Builds the level of number `_index`. The request counts at once (LoadedLevelDataCount); a
    /// number the sequence cannot map throws std::out_of_range from the sequence.
    void LoadLevel(std::int32_t _index, std::function<void()> _onStartLoad,
                   std::function<void(float)> _onProgressLoad, std::function<void()> _onFinishLoad,
                   bool _autoUnload);
    /// Removes the level of a copy whose id is that of level `_index`: the oldest one made for that
    /// very number whose level is still there, else the oldest other one with that id still there
    /// (a looping sequence gives several numbers the same level). The copy stays listed and
    /// ActiveLevelData does not change. When every such copy has been removed already, nothing is
    /// left to do and `_onFinishUnload` runs at once; an error is logged when no copy has that id.
    void Unload(std::int32_t _index, std::function<void()> _onFinishUnload);

    /// Told the number of a level that cannot be built because the sequence gives no level data for
    /// it (its file is missing or cannot be read; the content's message is logged before). The
    /// load's finish never comes for it, so whoever runs the game decides what happens next. Shared
    /// by every manager, as an application listens once, before any scene is loaded.
    [[nodiscard]] static canopy::Event<std::int32_t>& levelUnavailable();

    /// The active copy's level, or nullptr.
    [[nodiscard]] Levels::Level* ActiveLevel() const;
    /// The copy whose level became ready last; set by the level data itself.
    [[nodiscard]] Levels::LevelData* ActiveLevelData() const { return activeLevelData_.Get(); }
    /// Set by the level data when its level is ready.
    void SetActiveLevelData(Levels::LevelData* data) { activeLevelData_ = data; }

    /// The active level and its copy as class T, or nullptr when there is none or it is of another class.
    ///@{
    template <class T>
    [[nodiscard]] T* GetActiveLevel() const {
        return dynamic_cast<T*>(ActiveLevel());
    }
    template <class T>
    [[nodiscard]] T* GetActiveLevelData() const {
        return dynamic_cast<T*>(ActiveLevelData());
    }
    ///@}

    /// The sequence that maps numbers to level data, editor-set.
    ///@{
    [[nodiscard]] LevelSequences::LevelSequence* LevelSequence() const { return m_levelSequence.Get(); }
    [[nodiscard]] LevelSequences::LevelSequence* GetLevelSequence() const { return LevelSequence(); }
    void SetLevelSequence(LevelSequences::LevelSequence* sequence) { m_levelSequence = sequence; }
    ///@}

    /// Every copy made, in the order made (the list itself; entries are never removed).
    [[nodiscard]] const std::vector<std::unique_ptr<Levels::LevelData>>& GetAllLoadedLevelData() const {
        return m_loadedLevels;
    }
    /// Throws std::out_of_range outside GetAllLoadedLevelData().
    [[nodiscard]] Levels::LevelData& GetLoadedLevelDataAt(int _index) const;
    /// The number of load requests so far, which runs ahead of the copies while a build waits for
    /// an unload or a scene.
    [[nodiscard]] int LoadedLevelDataCount() const { return static_cast<int>(m_loadingLevelsInfo.size()); }
    /// Every load request so far, in the order asked.
    [[nodiscard]] const std::vector<sLoadingLevelInfos>& LoadingLevelsInfo() const {
        return m_loadingLevelsInfo;
    }

private:
    /// What the manager knows of each entry of m_loadedLevels, at the same position.
    struct LoadedCopy {
        std::int32_t index = 0;  ///< the level number it was made for
        bool removed = false;    ///< this manager has asked it to remove its level
    };

    void AddLevel(const sLoadingLevelInfos& loadingLevelInfos);
    void MarkRemoved(const Levels::LevelData* copy);

    canopy::Ref<LevelSequences::LevelSequence> m_levelSequence;
    std::vector<std::unique_ptr<Levels::LevelData>> m_loadedLevels;
    std::vector<LoadedCopy> m_loadedCopies;
    std::vector<sLoadingLevelInfos> m_loadingLevelsInfo;
    canopy::Ref<Levels::LevelData> activeLevelData_;
    CANOPY_SERIALIZABLE(LevelManager);
};

}  // namespace QuorvelTools::LevelManager

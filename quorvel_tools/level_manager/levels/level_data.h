#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/content/serializable.h"
#include "platform/core/data_asset.h"
#include "platform/core/ref.h"

namespace QuorvelTools::LevelManager::Levels {

class Level;

/// A level as a data asset, which knows how to build its level and remove it again. The
/// level manager never builds from the shared asset: it builds from a run-time copy, and the copy
/// remembers the level it built.
class LevelData : public canopy::DataAsset {
public:
    /// Callbacks of a build: progress from 0 to 1, and the end; an empty one is skipped.
    ///@{
    using ProgressCallback = std::function<void(float)>;
    using Callback = std::function<void()>;
    ///@}

    /// The identity of the level, compared by LevelManager::Unload; every copy carries it.
    std::string m_id;

    /// The level's identity, m_id.
    [[nodiscard]] const std::string& Id() const { return m_id; }

    /// The level this copy built; empty until built, and dead once it has been removed.
    [[nodiscard]] Levels::Level* Level() const { return level_.Get(); }
    /// Set by the copy's build when its level is ready; only level-management code calls it.
    void SetLevel(Levels::Level* level);

    /// Builds the level: `finish` once it is ready, `progress` (0..1) meanwhile for a build that
    /// takes frames. Either callback may be empty.
    void LoadLevel(ProgressCallback _onProgressLoadCallback, Callback _onFinishLoadCallback) {
        Load(std::move(_onProgressLoadCallback), std::move(_onFinishLoadCallback));
    }
    /// Removes the level; `finish` once it is gone (or handed to the engine for destruction).
    void UnloadLevel(Callback _onFinishUnloadCallback) { Unload(std::move(_onFinishUnloadCallback)); }

protected:
    LevelData() = default;
    /// A copy is a level not built yet: the built level stays with the original.
    LevelData(const LevelData& other) : DataAsset(other), m_id(other.m_id) {}
    LevelData& operator=(const LevelData&) = delete;

    /// What a kind of level does to build and remove its level (LoadLevel and UnloadLevel call them).
    ///@{
    virtual void Load(ProgressCallback _onProgressLoadCallback, Callback _onFinishLoadCallback) = 0;
    virtual void Unload(Callback _onFinishUnloadCallback) = 0;
    ///@}

private:
    canopy::Ref<Levels::Level> level_;
    CANOPY_SERIALIZABLE(LevelData);
};

}  // namespace QuorvelTools::LevelManager::Levels

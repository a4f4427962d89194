#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace QuorvelTools::LevelManager {

/// sLoadingLevelInfos: one load request of the level manager, kept by value.
struct sLoadingLevelInfos {
    /// A request for level `index`, with the callbacks its load reports to (any may be empty but the last).
    sLoadingLevelInfos(std::int32_t index, std::function<void()> onStartLoad,
                       std::function<void(float)> onProgressLoad, std::function<void()> onFinishLoad)
        : _index(index),
          _onStartLoad(std::move(onStartLoad)),
          _onProgressLoad(std::move(onProgressLoad)),
          _onFinishLoad(std::move(onFinishLoad)) {}

    std::int32_t _index;                         ///< the level number asked for
    std::function<void()> _onStartLoad;          ///< when building starts; may be empty
    std::function<void(float)> _onProgressLoad;  ///< progress 0..1 of a build that takes frames
    std::function<void()> _onFinishLoad;         ///< when the level is ready
};

}  // namespace QuorvelTools::LevelManager

#pragma once

#include <algorithm>
#include <typeindex>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/engine_module.h"

namespace QuorvelTools::Core::DesignPatterns::Helpers {

/// The part of a singleton class's static state that belongs to one run of the engine: whether the
/// application has begun to quit for it. Kept in an engine module so that a new engine (a new run,
/// or the next test) starts clean while the class-level statics live on.
class SingletonRunState final : public canopy::EngineModule {
public:
    /// Whether the class has seen the application quit in this engine run, and marking it so (once).
    ///@{
    [[nodiscard]] bool HasQuit(std::type_index type) const {
        return std::find(quit_.begin(), quit_.end(), type) != quit_.end();
    }
    void MarkQuit(std::type_index type) {
        if (!HasQuit(type)) {
            quit_.push_back(type);
        }
    }
    ///@}

private:
    std::vector<std::type_index> quit_;
};

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers

#pragma once
// The engine's list of enabled virtual cameras, in the order they were enabled, so that the brain
// walks the cameras that can be live rather than every scene object.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace canopy {

class VirtualCameraBase;

class VirtualCameraRegistry : public EngineModule {
public:
    // Appends the camera (moving it to the end if it is listed) and returns its activation index.
    std::uint64_t Add(VirtualCameraBase& camera);
    void Remove(VirtualCameraBase& camera);
    [[nodiscard]] std::span<const Ref<VirtualCameraBase>> cameras() const { return cameras_; }

    // The top-level camera with the highest priority, the most recently enabled among equals;
    // nullptr when there is none.
    [[nodiscard]] VirtualCameraBase* Highest() const;

private:
    std::vector<Ref<VirtualCameraBase>> cameras_;
    std::uint64_t nextIndex_ = 1;
};

}  // namespace canopy

/*
 * Keeps the enabled cameras in the order they were enabled and picks the top-level one with the
 * best priority. Enabling a camera again moves it to the end, which is what the tie rule rests on.
 */
#include "platform/camera/virtual_camera_registry.h"

#include <algorithm>

#include "platform/camera/virtual_camera_base.h"

namespace canopy {

std::uint64_t VirtualCameraRegistry::Add(VirtualCameraBase& camera) {
    // The same pass drops references whose camera no longer exists.
    std::erase_if(cameras_, [&](const Ref<VirtualCameraBase>& c) { return !c || c.Get() == &camera; });
    cameras_.emplace_back(&camera);
    return nextIndex_++;
}

void VirtualCameraRegistry::Remove(VirtualCameraBase& camera) {
    std::erase_if(cameras_, [&](const Ref<VirtualCameraBase>& c) { return !c || c.Get() == &camera; });
}

VirtualCameraBase* VirtualCameraRegistry::Highest() const {
    VirtualCameraBase* best = nullptr;
    for (const Ref<VirtualCameraBase>& ref : cameras_) {
        VirtualCameraBase* c = ref.Get();
        // Managed children are listed too, but their parent decides about them.
        if (!c || !c->isActiveAndEnabled() || c->parentCamera()) {
            continue;
        }
        // Later entries were enabled more recently, so ">=" lets them win ties.
        if (!best || c->priority() >= best->priority()) {
            best = c;
        }
    }
    return best;
}

}  // namespace canopy

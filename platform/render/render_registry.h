#pragma once
// RenderRegistry: the engine's lists of what draws, kept by the components themselves as they are
// enabled and disabled, so that a frame walks only enabled renderers and never the scene tree.

#include <algorithm>
#include <vector>

#include "platform/core/engine_module.h"
#include "platform/core/ref.h"

namespace canopy {

class MeshRenderer;
class Light;
class RenderSettings;
class BlobShadow;

class RenderRegistry final : public EngineModule {
public:
    [[nodiscard]] static RenderRegistry& Current();
    // The registry of the running engine if there is one and it has been created (teardown).
    [[nodiscard]] static RenderRegistry* Find();

    template <class T>
    static void Add(std::vector<T*>& list, T* item) {
        if (std::find(list.begin(), list.end(), item) == list.end()) {
            list.push_back(item);
        }
    }
    template <class T>
    static void Remove(std::vector<T*>& list, T* item) {
        list.erase(std::remove(list.begin(), list.end(), item), list.end());
    }

    // Pointers stay valid: each component takes itself out in OnDisable, which runs before it
    // is destroyed.
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<RenderSettings*> settings;
    std::vector<BlobShadow*> shadows;
    // Bumped when the renderer list changes, so a draw order built from it can be reused.
    unsigned listVersion = 0;
};

}  // namespace canopy

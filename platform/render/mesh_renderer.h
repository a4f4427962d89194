#pragma once
// MeshRenderer: draws the scene object's MeshFilter mesh with a material. When the object also
// carries a SkinnedMeshRenderer, the mesh's blend shapes take that component's weights, matched by
// name (ignoring case), each frame.
//
//   {"type": "MeshRenderer", "fields": {"color": [1, 0.3, 0.2, 1], "lit": true,
//                                       "texture": "textures/stripes.png"}}

#include <string>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/render/material.h"

namespace canopy {

class MeshFilter;
class SkinnedMeshRenderer;

class MeshRenderer : public Behaviour {
    CANOPY_SERIALIZABLE(MeshRenderer);

public:
    [[nodiscard]] const Material& material() const { return material_; }
    Material& material() { return material_; }
    void SetMaterial(const Material& m) { material_ = m; }
    [[nodiscard]] Color color() const { return material_.color; }
    void SetColor(Color c) { material_.color = c; }

    // A PNG under the content folder, loaded once and shared; empty for none. A file that cannot
    // be read is reported and the surface drawn in its colour alone.
    [[nodiscard]] const std::string& texturePath() const { return texturePath_; }
    void SetTexturePath(std::string path);

    // The object's MeshFilter and SkinnedMeshRenderer, looked up once and again only when gone.
    [[nodiscard]] MeshFilter* filter();
    [[nodiscard]] SkinnedMeshRenderer* skin();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    Material material_;
    std::string texturePath_;
    Ref<MeshFilter> filter_;
    Ref<SkinnedMeshRenderer> skin_;
    bool skinLooked_ = false;
    bool hadSkin_ = false;
};

}  // namespace canopy

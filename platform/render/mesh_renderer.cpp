#include "platform/render/mesh_renderer.h"

#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/content/type_registry.h"
#include "platform/core/scene_object.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/render_registry.h"
#include "platform/render/texture_loader.h"

namespace canopy {

void MeshRenderer::SetTexturePath(std::string path) {
    texturePath_ = std::move(path);
    material_.texture = texturePath_.empty() ? nullptr : TextureLoader::Load(texturePath_);
}

MeshFilter* MeshRenderer::filter() {
    if (!filter_) {
        filter_ = Ref<MeshFilter>(GetComponent<MeshFilter>());
    }
    return filter_.Get();
}

SkinnedMeshRenderer* MeshRenderer::skin() {
    // Looked up on first use and again once a found one is gone; a skin added later than the
    // first frame is not seen (content builds both together).
    if (!skinLooked_ || (hadSkin_ && !skin_)) {
        skin_ = Ref<SkinnedMeshRenderer>(GetComponent<SkinnedMeshRenderer>());
        skinLooked_ = true;
        hadSkin_ = static_cast<bool>(skin_);
    }
    return skin_.Get();
}

void MeshRenderer::Awake() {
    if (!texturePath_.empty() && !material_.texture) {
        material_.texture = TextureLoader::Load(texturePath_);
    }
}

void MeshRenderer::OnEnable() {
    RenderRegistry& r = RenderRegistry::Current();
    RenderRegistry::Add(r.renderers, this);
    ++r.listVersion;
}

void MeshRenderer::OnDisable() {
    if (RenderRegistry* r = RenderRegistry::Find()) {
        RenderRegistry::Remove(r->renderers, this);
        ++r->listVersion;
    }
}

CANOPY_REGISTER_TYPE(MeshRenderer, "MeshRenderer") {
    type.Property("color", &MeshRenderer::color, &MeshRenderer::SetColor);
    type.Property(
        "lit", [](const MeshRenderer& m) { return m.material_.lit; },
        [](MeshRenderer& m, bool v) { m.material_.lit = v; });
    type.Property(
        "doubleSided", [](const MeshRenderer& m) { return m.material_.doubleSided; },
        [](MeshRenderer& m, bool v) { m.material_.doubleSided = v; });
    // Read as a plain field: the texture itself loads on Awake, once the content folder is known.
    type.Field("texture", &MeshRenderer::texturePath_);
}

}  // namespace canopy

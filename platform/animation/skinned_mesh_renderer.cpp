/*
 * Keeps blend shape names and weights in two parallel vectors, where the same index means the same
 * shape. Setting the names sizes the weights, and both weight setters clamp and leave that size
 * alone, so an index that passes Check is valid in both vectors. Callers turn a name into an index
 * once and use it for the weight calls.
 */
#include "platform/animation/skinned_mesh_renderer.h"
#include "platform/content/type_registry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace canopy {
namespace {

float ClampWeight(float v) {
    return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 100.0f);
}

}  // namespace

void SkinnedMeshRenderer::SetBlendShapeNames(std::vector<std::string> names) {
    names_ = std::move(names);
    // Weights stay with their index, not their name: going from 2 names to 4 keeps the first two
    // values and adds two zeros, and going back drops the last two.
    weights_.resize(names_.size(), 0.0f);
}

int SkinnedMeshRenderer::GetBlendShapeIndex(std::string_view name) const {
    // The match is exact, including case; of duplicate names the lowest index wins.
    for (std::size_t i = 0; i < names_.size(); ++i) {
        if (names_[i] == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SkinnedMeshRenderer::Check(int index) const {
    if (index < 0 || index >= blendShapeCount()) {
        throw std::out_of_range("SkinnedMeshRenderer: blend shape index " + std::to_string(index) +
                                " is out of range (the mesh has " + std::to_string(blendShapeCount()) + ")");
    }
}

float SkinnedMeshRenderer::GetBlendShapeWeight(int index) const {
    Check(index);
    return weights_[static_cast<std::size_t>(index)];
}

void SkinnedMeshRenderer::SetBlendShapeWeight(int index, float value) {
    Check(index);
    weights_[static_cast<std::size_t>(index)] = ClampWeight(value);
}

void SkinnedMeshRenderer::SetBlendShapeWeights(std::vector<float> weights) {
    // Pads a short list and cuts a long one to the number of names: with 3 names, {50, 120} ends
    // as {50, 100, 0}.
    weights.resize(names_.size(), 0.0f);
    for (float& w : weights) {
        w = ClampWeight(w);
    }
    weights_ = std::move(weights);
}

// Names before weights: the weights are sized by the names.
CANOPY_REGISTER_TYPE_WITH(SkinnedMeshRenderer, "SkinnedMeshRenderer",
                          [](TypeBuilder<SkinnedMeshRenderer>& type) {
                              type.Property("blendShapeNames", &SkinnedMeshRenderer::blendShapeNames,
                                            &SkinnedMeshRenderer::SetBlendShapeNames);
                              type.Property("blendShapeWeights", &SkinnedMeshRenderer::blendShapeWeights,
                                            &SkinnedMeshRenderer::SetBlendShapeWeights);
                          });

}  // namespace canopy

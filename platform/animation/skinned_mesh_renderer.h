#pragma once
// SkinnedMeshRenderer: a deformable mesh's blend shapes and their weights (0..100 each). The mesh
// is not drawn yet; the weights are real state.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/component.h"

namespace canopy {

class SkinnedMeshRenderer : public Component {
public:
    // The mesh's blend shapes by name, in index order (content sets them).
    [[nodiscard]] const std::vector<std::string>& blendShapeNames() const { return names_; }
    void SetBlendShapeNames(std::vector<std::string> names);
    [[nodiscard]] int blendShapeCount() const { return static_cast<int>(names_.size()); }
    // -1 for an unknown name.
    [[nodiscard]] int GetBlendShapeIndex(std::string_view name) const;

    // Weights are clamped to 0..100. An index outside [0, blendShapeCount()) throws
    // std::out_of_range.
    [[nodiscard]] float GetBlendShapeWeight(int index) const;
    void SetBlendShapeWeight(int index, float value);

    // All weights in index order, for content and copies.
    [[nodiscard]] const std::vector<float>& blendShapeWeights() const { return weights_; }
    void SetBlendShapeWeights(std::vector<float> weights);

private:
    void Check(int index) const;
    std::vector<std::string> names_;
    std::vector<float> weights_;
};

}  // namespace canopy

#pragma once
// CanvasGroup: an alpha that multiplies into every graphic below it (groups nest by multiplying),
// and a switch that takes everything below out of the raycast.

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"

namespace canopy {

class CanvasGroup : public Behaviour {
public:
    [[nodiscard]] float alpha() const { return alpha_; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    [[nodiscard]] bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool value);
    // Ignore the groups above this one.
    [[nodiscard]] bool ignoreParentGroups() const { return ignoreParentGroups_; }
    void SetIgnoreParentGroups(bool value);

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    CANOPY_SERIALIZABLE(CanvasGroup);
    // What the UI hit-tests may change: it walks its canvases again before the next query.
    static void Changed();
    float alpha_ = 1.0f;
    bool blocksRaycasts_ = true;
    bool ignoreParentGroups_ = false;
};

}  // namespace canopy

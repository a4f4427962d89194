#pragma once
// Graphic: a UI element that draws into the draw list and can catch pointers. It sits on a scene
// object with a UI rectangle below a canvas. Changing what it draws bumps its version, which is how
// the UI knows that a frame needs a new draw list.

#include <cstdint>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/math/color.h"

namespace canopy {

class RectTransform;
class UiMeshBuilder;

class Graphic : public Behaviour {
public:
    [[nodiscard]] Color color() const { return color_; }
    void SetColor(Color c);
    // Whether pointers stop at this element.
    [[nodiscard]] bool raycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool value);

    // nullptr when the object has a plain transform (the element then draws and catches nothing).
    [[nodiscard]] RectTransform* rectTransform() const;
    [[nodiscard]] std::uint32_t graphicVersion() const { return version_; }

    // Appends this element's triangles, in the element's local units (its rectangle), with the
    // given alpha multiplied into its colour.
    virtual void BuildMesh(UiMeshBuilder& builder, float alpha) const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;
    // What it draws changed: bumps the version and tells the UI.
    void MarkDirty();

private:
    CANOPY_SERIALIZABLE(Graphic);
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    bool raycastTarget_ = true;
    std::uint32_t version_ = 1;
};

}  // namespace canopy

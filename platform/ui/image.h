#pragma once
// Image: a rectangle of colour, optionally textured, optionally filled only in part (fill amount
// 0..1, horizontally, vertically or radially) for progress bars and timers.

#include <string>

#include "platform/content/serializable.h"
#include "platform/math/color.h"
#include "platform/math/rect.h"
#include "platform/ui/graphic.h"

namespace canopy {

class Texture2D;

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };

    [[nodiscard]] const Texture2D* texture() const { return texture_; }
    // The texture must outlive the image's use of it; nullptr draws plain colour.
    void SetTexture(const Texture2D* texture);
    // A picture under the content folder ("ui/hand.png"), shared through the texture loader; an
    // empty path draws plain colour. Content sets it as the field "texture".
    [[nodiscard]] const std::string& texturePath() const { return texturePath_; }
    void SetTexturePath(std::string path);
    [[nodiscard]] Type type() const { return type_; }
    void SetType(Type t);
    [[nodiscard]] FillMethod fillMethod() const { return fillMethod_; }
    void SetFillMethod(FillMethod m);
    [[nodiscard]] float fillAmount() const { return fillAmount_; }
    // Clamped to 0..1.
    void SetFillAmount(float amount);
    // Horizontal: 0 fills from the left, 1 from the right. Vertical: 0 from the bottom, 1 from the
    // top. Radial: 0 starts at the top, 1 at the right, 2 at the bottom, 3 at the left.
    [[nodiscard]] int fillOrigin() const { return fillOrigin_; }
    void SetFillOrigin(int origin);
    [[nodiscard]] bool fillClockwise() const { return fillClockwise_; }
    void SetFillClockwise(bool value);

    void BuildMesh(UiMeshBuilder& builder, float alpha) const override;

protected:
    void Awake() override;

private:
    CANOPY_SERIALIZABLE(Image);
    void BuildRadial(UiMeshBuilder& builder, Rect r, Color c) const;

    const Texture2D* texture_ = nullptr;
    std::string texturePath_;
    Type type_ = Type::Simple;
    FillMethod fillMethod_ = FillMethod::Horizontal;
    float fillAmount_ = 1.0f;
    int fillOrigin_ = 0;
    bool fillClockwise_ = true;
};

}  // namespace canopy

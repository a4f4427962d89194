/*
 * Produces the triangles of a coloured or textured rectangle, whole or partly filled. The setters
 * store a value and mark the graphic dirty, SetFillAmount only when the value differs. BuildMesh
 * later reads that state: it picks the texture, then adds one quad for a whole or straight fill,
 * or passes a radial fill to BuildRadial.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/content/type_registry.h"
#include "platform/core/rect_transform.h"
#include "platform/render/texture_loader.h"
#include "platform/ui/ui_mesh_builder.h"

namespace canopy {

CANOPY_REGISTER_ENUM(Image::Type, {"Simple", Image::Type::Simple}, {"Filled", Image::Type::Filled});
CANOPY_REGISTER_ENUM(Image::FillMethod, {"Horizontal", Image::FillMethod::Horizontal},
                     {"Vertical", Image::FillMethod::Vertical}, {"Radial360", Image::FillMethod::Radial360});

CANOPY_REGISTER_TYPE(Image, "Image") {
    type.Base<Graphic>();
    type.Property("type", &Image::type, &Image::SetType);
    type.Property("fillMethod", &Image::fillMethod, &Image::SetFillMethod);
    type.Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
    type.Property("fillOrigin", &Image::fillOrigin, &Image::SetFillOrigin);
    type.Property("fillClockwise", &Image::fillClockwise, &Image::SetFillClockwise);
    // Read as a plain field: the picture itself loads on Awake, once the content folder is known.
    type.Field("texture", &Image::texturePath_);
}

void Image::Awake() {
    Graphic::Awake();
    // A texture that code has already set wins over the path from content.
    if (!texturePath_.empty() && !texture_) {
        SetTexture(TextureLoader::Load(texturePath_));
    }
}

void Image::SetTexturePath(std::string path) {
    texturePath_ = std::move(path);
    // Reads the member because the parameter has just been moved from.
    SetTexture(texturePath_.empty() ? nullptr : TextureLoader::Load(texturePath_));
}

void Image::SetTexture(const Texture2D* texture) {
    texture_ = texture;
    MarkDirty();
}

void Image::SetType(Type t) {
    type_ = t;
    MarkDirty();
}

void Image::SetFillMethod(FillMethod m) {
    fillMethod_ = m;
    MarkDirty();
}

void Image::SetFillAmount(float amount) {
    // Comparisons with NaN are false, so clamp would let it through, and the test below would then
    // mark the image dirty on each call.
    const float clamped = std::clamp(std::isnan(amount) ? 0.0f : amount, 0.0f, 1.0f);
    if (clamped != fillAmount_) {
        fillAmount_ = clamped;
        MarkDirty();
    }
}

void Image::SetFillOrigin(int origin) {
    fillOrigin_ = origin;
    MarkDirty();
}

void Image::SetFillClockwise(bool value) {
    fillClockwise_ = value;
    MarkDirty();
}

void Image::BuildMesh(UiMeshBuilder& builder, float alpha) const {
    const RectTransform* rt = rectTransform();
    if (!rt) {
        return;
    }
    const Rect r = rt->rect();
    Color c = color();
    c.a *= alpha;
    builder.SetTexture(texture_);
    // A full fill takes the plain quad whatever the method, and zero returns below, so the switch
    // sees only amounts strictly between 0 and 1.
    if (type_ == Type::Simple || fillAmount_ >= 1.0f) {
        builder.AddQuad(r, Rect(0.0f, 0.0f, 1.0f, 1.0f), c);
        return;
    }
    if (fillAmount_ <= 0.0f) {
        return;
    }
    const float f = fillAmount_;
    switch (fillMethod_) {
        case FillMethod::Horizontal: {
            const bool fromRight = fillOrigin_ == 1;
            const float w = r.width * f;
            // Position and texture are cut by the same share, so the picture is uncovered rather
            // than squeezed. With width 200 and amount 0.25 from the right, the quad is the last
            // 50 units and shows u from 0.75 to 1.
            const Rect part(fromRight ? r.xMax() - w : r.xMin(), r.y, w, r.height);
            const Rect uv(fromRight ? 1.0f - f : 0.0f, 0.0f, f, 1.0f);
            builder.AddQuad(part, uv, c);
            break;
        }
        case FillMethod::Vertical: {
            const bool fromTop = fillOrigin_ == 1;
            const float h = r.height * f;
            const Rect part(r.x, fromTop ? r.yMax() - h : r.yMin(), r.width, h);
            const Rect uv(0.0f, fromTop ? 1.0f - f : 0.0f, 1.0f, f);
            builder.AddQuad(part, uv, c);
            break;
        }
        case FillMethod::Radial360:
            BuildRadial(builder, r, c);
            break;
    }
}

// A fan from the centre. Angles are taken in the unit square, so the rectangle's corners sit at
// 45 degrees whatever its shape; splitting the sweep at every multiple of 45 degrees keeps each
// piece on one edge, where a triangle covers the filled part exactly.
void Image::BuildRadial(UiMeshBuilder& builder, Rect r, Color c) const {
    constexpr float kPi = 3.14159265358979f;
    // The double remainder brings any origin into 0..3, negative ones too: -1 gives 3 and so 270
    // degrees, the left side.
    const float startDeg = 90.0f * static_cast<float>(((fillOrigin_ % 4) + 4) % 4);
    const float sweep = 360.0f * fillAmount_;
    const float sign = fillClockwise_ ? 1.0f : -1.0f;
    auto pointAt = [&](float deg) {
        const float a = (startDeg + sign * deg) * kPi / 180.0f;
        float dx = std::sin(a);
        float dy = std::cos(a);
        // Dividing by the larger component pushes the point from the circle out to the square's
        // edge. At 45 degrees both are about 0.707 and become 1, which is the corner (1, 1). Sine
        // and cosine are never both zero, so m isn't either.
        const float m = std::max(std::fabs(dx), std::fabs(dy));
        dx /= m;
        dy /= m;
        const Vector2 unit{0.5f + 0.5f * dx, 0.5f + 0.5f * dy};
        return unit;
    };
    auto local = [&](Vector2 unit) { return Vector2{r.x + unit.x * r.width, r.y + unit.y * r.height}; };
    const std::uint32_t centre = builder.AddVertex(local({0.5f, 0.5f}), {0.5f, 0.5f}, c);
    Vector2 prev = pointAt(0.0f);
    std::uint32_t prevIndex = builder.AddVertex(local(prev), prev, c);
    float done = 0.0f;
    // An amount of 0.3 sweeps 108 degrees and stops at 45, 90 and 108, giving three triangles. The
    // small term in the floor keeps a quotient just under a whole number from yielding the same
    // stop again, which would stall the loop.
    while (done < sweep) {
        // The start is a multiple of 90 degrees, so the corners lie at multiples of 45 from it.
        done = std::min(sweep, (std::floor(done / 45.0f + 1e-4f) + 1.0f) * 45.0f);
        const Vector2 next = pointAt(done);
        const std::uint32_t nextIndex = builder.AddVertex(local(next), next, c);
        // The rim points run the other way round when anticlockwise, so the order is swapped to
        // give both directions the same winding.
        if (fillClockwise_) {
            builder.AddTriangle(centre, nextIndex, prevIndex);
        } else {
            builder.AddTriangle(centre, prevIndex, nextIndex);
        }
        prevIndex = nextIndex;
    }
}

}  // namespace canopy

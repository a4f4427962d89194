/*
 * Converts points between world, viewport and screen space, and keeps the engine's list of enabled
 * cameras. The screen conversions scale the viewport ones by Screen's size, and both directions
 * take the view's size from HalfExtents, so they agree. Enabling and disabling a camera edits the
 * registry that main and allCameras read. A custom view matrix changes worldToCameraMatrix alone;
 * the point conversions and rays keep using the transform.
 */
#include "platform/camera/camera.h"

#include <algorithm>
#include <cmath>

#include "platform/content/type_registry.h"
#include "platform/core/engine.h"
#include "platform/core/transform.h"
#include "platform/input/screen.h"
#include "platform/math/mathf.h"
#include "platform/math/quaternion.h"

namespace canopy {
namespace {

// Points in the camera's own plane have no projection; they are treated as just in front of it.
constexpr float kMinDepth = 1e-6f;

// Keeps the sign, so a point just behind the camera stays behind: -1e-9 becomes -1e-6, and 0
// becomes 1e-6. Without it the perspective divide could be by zero.
float SafeDepth(float z) {
    if (std::fabs(z) >= kMinDepth) {
        return z;
    }
    return z < 0.0f ? -kMinDepth : kMinDepth;
}

}  // namespace

CANOPY_REGISTER_TYPE(Camera, "Camera") {
    type.Property("cullingMask", &Camera::cullingMask, &Camera::SetCullingMask)
        .Property("fieldOfView", &Camera::fieldOfView, &Camera::SetFieldOfView)
        .Property("nearClipPlane", &Camera::nearClipPlane, &Camera::SetNearClipPlane)
        .Property("farClipPlane", &Camera::farClipPlane, &Camera::SetFarClipPlane)
        .Property("orthographic", &Camera::orthographic, &Camera::SetOrthographic)
        .Property("orthographicSize", &Camera::orthographicSize, &Camera::SetOrthographicSize)
        .Property("depth", &Camera::depth, &Camera::SetDepth);
}

void CameraRegistry::Add(Camera& camera) {
    // Dead entries are dropped here too: a camera destroyed with its engine's scenes never
    // comes back to remove itself.
    std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.Get() == &camera; });
    // The erase above also took out this camera's own entry, so adding it twice leaves one entry,
    // now at the end.
    cameras_.emplace_back(&camera);
}

void CameraRegistry::Remove(Camera& camera) {
    std::erase_if(cameras_, [&](const Ref<Camera>& c) { return !c || c.Get() == &camera; });
}

Camera* Camera::main() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return nullptr;
    }
    const CameraRegistry* registry = engine->FindModule<CameraRegistry>();
    if (!registry) {
        return nullptr;
    }
    for (const Ref<Camera>& c : registry->cameras()) {
        if (Camera* camera = c.Get();
            camera && camera->isActiveAndEnabled() && camera->CompareTag(kMainCameraTag)) {
            return camera;
        }
    }
    return nullptr;
}

// The span views the registry's own vector, so enabling or disabling a camera while walking it can
// invalidate it.
std::span<const Ref<Camera>> Camera::allCameras() {
    Engine* engine = Engine::TryCurrent();
    const CameraRegistry* registry = engine ? engine->FindModule<CameraRegistry>() : nullptr;
    return registry ? registry->cameras() : std::span<const Ref<Camera>>{};
}

void Camera::OnEnable() {
    Engine::Current().Module<CameraRegistry>().Add(*this);
}

// Unlike OnEnable, this accepts having no current engine or no registry, since there is then no
// list to leave.
void Camera::OnDisable() {
    if (Engine* engine = Engine::TryCurrent()) {
        if (CameraRegistry* registry = engine->FindModule<CameraRegistry>()) {
            registry->Remove(*this);
        }
    }
}

void Camera::SetFieldOfView(float degrees) {
    // The upper limit keeps the half angle at 89.5 degrees, short of 90 where the tangent blows
    // up; the lower one keeps the view's height, a divisor in the projection, above zero.
    fieldOfView_ = std::clamp(degrees, 1e-5f, 179.0f);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    if (hasCustomWorldToCamera_) {
        return worldToCamera_;
    }
    const Transform& t = transform();
    // The inverse transform puts points ahead of the camera at +z, but view space looks down -z.
    // Negating the z row turns a point 5 units ahead into z = -5.
    Matrix4x4 flipZ;
    flipZ.Set(2, 2, -1.0f);
    return flipZ * Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()).inverse();
}

void Camera::SetWorldToCameraMatrix(const Matrix4x4& matrix) {
    worldToCamera_ = matrix;
    hasCustomWorldToCamera_ = true;
}

float Camera::aspect() const {
    const int h = Screen::height();
    return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Vector2 Camera::HalfExtents(float depth) const {
    // Perspective extents grow with depth: at 60 degrees and depth 10 the half height is 10 *
    // tan(30°), about 5.77. An orthographic view ignores depth.
    const float halfHeight =
        orthographic_ ? orthographicSize_ : depth * std::tan(fieldOfView_ * 0.5f * Mathf::Deg2Rad);
    return {halfHeight * aspect(), halfHeight};
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const {
    const Transform& t = transform();
    const Vector3 local = Quaternion::Inverse(t.rotation()) * (position - t.position());
    // A point behind a perspective camera gives negative extents, so its x and y come out
    // mirrored; callers tell by the sign of the returned z, which is the unadjusted depth.
    const Vector2 half = HalfExtents(orthographic_ ? 1.0f : SafeDepth(local.z));
    return {(local.x / half.x + 1.0f) * 0.5f, (local.y / half.y + 1.0f) * 0.5f, local.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
    const Transform& t = transform();
    const Vector2 half = HalfExtents(viewport.z);
    // Maps 0..1 back to -1..1 across the view. In perspective, a z of 0 puts every viewport point
    // at the camera's position.
    const Vector3 local{(viewport.x * 2.0f - 1.0f) * half.x, (viewport.y * 2.0f - 1.0f) * half.y, viewport.z};
    return t.position() + t.rotation() * local;
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const {
    const Vector3 v = WorldToViewportPoint(position);
    return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
    // At least 1, so a screen without a size does not divide by zero.
    const float w = static_cast<float>(std::max(1, Screen::width()));
    const float h = static_cast<float>(std::max(1, Screen::height()));
    return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

Ray Camera::ScreenPointToRay(Vector3 screen) const {
    const Vector3 origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane_});
    // Orthographic rays are all parallel; perspective rays fan out from the camera's position
    // through the near plane point.
    const Vector3 direction = orthographic_ ? transform().forward() : origin - transform().position();
    return {origin, direction};
}

}  // namespace canopy

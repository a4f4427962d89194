#pragma once
// Camera: the rendering camera of a scene object. It looks along its transform's forward (+z) and
// fills the whole screen; Screen's size gives the aspect ratio and the pixel coordinates (origin at
// the bottom-left). The camera placement ignores the transform's scale.

#include <span>
#include <vector>

#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/engine_module.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/math/matrix4x4.h"
#include "platform/math/ray.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"

namespace canopy {

class Camera : public Behaviour {
    CANOPY_SERIALIZABLE(Camera);

public:
    static constexpr const char* kMainCameraTag = "MainCamera";

    // The first enabled camera, in the order they were enabled, whose object is tagged
    // "MainCamera"; nullptr when there is none.
    [[nodiscard]] static Camera* main();
    // The enabled cameras on active objects, in the order they were enabled.
    [[nodiscard]] static std::span<const Ref<Camera>> allCameras();

    // The set of layers this camera draws (bit n for layer n).
    [[nodiscard]] LayerMask cullingMask() const { return cullingMask_; }
    void SetCullingMask(LayerMask mask) { cullingMask_ = mask; }
    // Vertical field of view in degrees, for a perspective camera; kept within (0, 179].
    [[nodiscard]] float fieldOfView() const { return fieldOfView_; }
    void SetFieldOfView(float degrees);
    [[nodiscard]] float nearClipPlane() const { return nearClipPlane_; }
    void SetNearClipPlane(float distance) { nearClipPlane_ = distance; }
    [[nodiscard]] float farClipPlane() const { return farClipPlane_; }
    void SetFarClipPlane(float distance) { farClipPlane_ = distance; }
    [[nodiscard]] bool orthographic() const { return orthographic_; }
    void SetOrthographic(bool value) { orthographic_ = value; }
    // Half the vertical extent of the view, in world units, for an orthographic camera.
    [[nodiscard]] float orthographicSize() const { return orthographicSize_; }
    void SetOrthographicSize(float size) { orthographicSize_ = size; }
    // Cameras draw from the lowest depth to the highest.
    [[nodiscard]] float depth() const { return depth_; }
    void SetDepth(float depth) { depth_ = depth; }
    // Screen width over height.
    [[nodiscard]] float aspect() const;

    // World to view space: +x right, +y up, looking down -z. Derived from the transform (position
    // and rotation, not scale) unless set; a set matrix holds until ResetWorldToCameraMatrix.
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const;
    void SetWorldToCameraMatrix(const Matrix4x4& matrix);
    void ResetWorldToCameraMatrix() { hasCustomWorldToCamera_ = false; }
    [[nodiscard]] bool hasCustomWorldToCameraMatrix() const { return hasCustomWorldToCamera_; }

    // Screen pixels and, as z, the distance in front of the camera along its forward.
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 position) const;
    // The point at distance screen.z in front of the camera under the pixel (screen.x, screen.y).
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 screen) const;
    // The same in viewport coordinates: (0, 0) bottom-left, (1, 1) top-right.
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 position) const;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 viewport) const;
    // The ray from the near plane through a pixel, away from the camera.
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screen) const;

protected:
    // Join and leave the engine's camera list; a subclass that overrides them calls these too.
    void OnEnable() override;
    void OnDisable() override;

private:
    // Half extents of the view at distance `depth` (width, height).
    [[nodiscard]] Vector2 HalfExtents(float depth) const;

    LayerMask cullingMask_{LayerMask::kEverything};
    float fieldOfView_ = 60.0f;
    float nearClipPlane_ = 0.3f;
    float farClipPlane_ = 1000.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float depth_ = 0.0f;
    Matrix4x4 worldToCamera_;
    bool hasCustomWorldToCamera_ = false;
};

// The engine's list of enabled cameras, so that Camera::main() walks cameras rather than scenes.
class CameraRegistry : public EngineModule {
public:
    void Add(Camera& camera);
    void Remove(Camera& camera);
    [[nodiscard]] std::span<const Ref<Camera>> cameras() const { return cameras_; }

private:
    std::vector<Ref<Camera>> cameras_;
};

}  // namespace canopy

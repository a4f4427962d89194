#pragma once
// FreeLook: an orbit rig around the follow target. Three orbits (top, middle, bottom), each a
// height above the target and a radius, are blended by the vertical axis (0 bottom, 0.5 middle,
// 1 top); the horizontal axis is the heading in degrees around the world up. It aims at the look-at
// target like the plain camera.

#include "platform/camera/virtual_camera_base.h"
#include "platform/content/serializable.h"
#include "platform/math/vector3.h"

namespace canopy {

class FreeLook : public VirtualCameraBase {
    CANOPY_SERIALIZABLE(FreeLook);

public:
    float xAxis = 0.0f;  // heading, degrees
    float yAxis = 0.5f;  // 0..1
    struct Orbit {
        float height = 0.0f;  // above the target, along the world up
        float radius = 0.0f;  // from the target, in the plane under the world up
        CANOPY_RECORD(Orbit);
    };
    Orbit topOrbit{4.5f, 1.75f};
    Orbit middleOrbit{2.5f, 3.0f};
    Orbit bottomOrbit{0.4f, 1.3f};
    Vector3 positionDamping{1.0f, 1.0f, 1.0f};
    Vector3 trackedObjectOffset;
    float aimDamping = 0.5f;
    float fieldOfView = 40.0f;

    // The offset from the follow target for the current axes.
    [[nodiscard]] Vector3 OrbitOffset(Vector3 worldUp) const;

protected:
    void InternalUpdateCameraState(Vector3 worldUp, float deltaTime) override;
};

}  // namespace canopy

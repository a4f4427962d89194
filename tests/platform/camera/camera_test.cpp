/*
 * Checks how the camera component picks the main camera, what it starts with, how it maps between
 * world and screen, and where its view matrix comes from. The fixture sets the screen to 800 by
 * 400 before a test body and to 1080 by 1920 afterwards, so the expected pixels follow from a 2:1
 * view. A helper puts a camera on a new scene object, and the tests then move that object's
 * transform and compare the projected points within a small tolerance.
 */
#include "platform/camera/camera.h"

#include <gtest/gtest.h>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "platform/math/quaternion.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {
namespace {

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

class CameraTest : public EngineFixture {
protected:
    CameraTest() { Screen::SetSize(800, 400); }
    ~CameraTest() override { Screen::SetSize(1080, 1920); }

    Camera& MakeCamera(const char* name, bool mainTag) {
        SceneObject& o = SceneObject::Create(name);
        if (mainTag) {
            o.SetTag(Camera::kMainCameraTag);
        }
        return o.AddComponent<Camera>();
    }
};

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& untagged = MakeCamera("untagged", false);
    EXPECT_EQ(Camera::main(), nullptr);
    Camera& first = MakeCamera("first", true);
    Camera& second = MakeCamera("second", true);
    EXPECT_EQ(Camera::main(), &first);
    EXPECT_EQ(Camera::allCameras().size(), 3u);

    first.SetEnabled(false);
    EXPECT_EQ(Camera::main(), &second);
    first.SetEnabled(true);  // enabled again: now after the second
    EXPECT_EQ(Camera::main(), &second);
    // Deactivating the object takes its camera out of the choice just as disabling the component
    // does, though the component itself is left enabled.
    second.sceneObject().SetActive(false);
    EXPECT_EQ(Camera::main(), &first);

    Object::Destroy(first.sceneObject());
    EXPECT_EQ(Camera::main(), &first);  // until the end of the frame
    Frame();
    EXPECT_EQ(Camera::main(), nullptr);
    // Three cameras were made, yet one is listed: `first` is destroyed and `second` sits on an
    // inactive object.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    EXPECT_EQ(Camera::allCameras()[0].Get(), &untagged);
}

TEST_F(CameraTest, DefaultsDrawEveryLayer) {
    const Camera& cam = MakeCamera("cam", true);
    EXPECT_EQ(cam.cullingMask().value(), LayerMask::kEverything);
    EXPECT_FLOAT_EQ(cam.fieldOfView(), 60.0f);
    EXPECT_FALSE(cam.orthographic());
    // The aspect comes from the screen: 800 / 400 = 2.
    EXPECT_FLOAT_EQ(cam.aspect(), 2.0f);
}

TEST_F(CameraTest, PerspectiveProjectionRoundTrips) {
    Camera& cam = MakeCamera("cam", true);
    cam.SetFieldOfView(90.0f);  // half height = depth
    cam.transform().SetPosition({1, 2, 3});

    // Straight ahead is the middle of the screen, at its distance.
    ExpectNear(cam.WorldToScreenPoint({1, 2, 13}), {400, 200, 10});
    // At depth 10 the view spans y in [-10, 10] and x in [-20, 20].
    ExpectNear(cam.WorldToScreenPoint({21, 12, 13}), {800, 400, 10});
    // The point is (-20, -10, 10) from the camera, the lower left corner of the view at that
    // depth, so screen coordinates start at the bottom left.
    ExpectNear(cam.WorldToScreenPoint({-19, -8, 13}), {0, 0, 10});
    ExpectNear(cam.ScreenToWorldPoint({800, 400, 10}), {21, 12, 13});

    // Turned to look along +x.
    cam.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    ExpectNear(cam.WorldToScreenPoint({6, 2, 3}), {400, 200, 5});
    // Depth now runs along x from the camera at x = 1, so these points lie 5, 29 and 1 ahead of it
    // and off the axis by different amounts.
    for (const Vector3 world : {Vector3{6, 4, 1}, Vector3{30, -7, 12}, Vector3{2, 2, 3.5f}}) {
        ExpectNear(cam.ScreenToWorldPoint(cam.WorldToScreenPoint(world)), world);
    }

    const Ray ray = cam.ScreenPointToRay({400, 200, 0});
    ExpectNear(ray.direction(), {1, 0, 0});
    // The ray starts on the near plane and not at the camera, which adds the near distance along
    // +x.
    ExpectNear(ray.origin(), {1 + cam.nearClipPlane(), 2, 3});
}

TEST_F(CameraTest, OrthographicProjectionIgnoresDepth) {
    Camera& cam = MakeCamera("cam", true);
    cam.SetOrthographic(true);
    cam.SetOrthographicSize(5.0f);
    // Half height 5, half width 10, whatever the distance.
    ExpectNear(cam.WorldToScreenPoint({10, 5, 3}), {800, 400, 3});
    ExpectNear(cam.WorldToScreenPoint({10, 5, 300}), {800, 400, 300});
    ExpectNear(cam.ScreenToWorldPoint({0, 0, 7}), {-10, -5, 7});
    ExpectNear(cam.ScreenPointToRay({0, 400, 0}).direction(), {0, 0, 1});

    // A point in the camera's own plane still gives finite numbers.
    cam.SetOrthographic(false);
    // The depth is 0 here, where a plain perspective divide would divide by zero.
    const Vector3 p = cam.WorldToScreenPoint({1, 1, 0});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST_F(CameraTest, ViewMatrixFollowsTheTransformUntilOneIsSet) {
    Camera& cam = MakeCamera("cam", true);
    cam.transform().SetPosition({1, 2, 3});
    cam.transform().SetRotation(Quaternion::Euler(0, 90, 0));
    cam.transform().SetLocalScale({2, 2, 2});  // the view ignores scale
    // A point one unit in front of the camera (+x in the world here) lies at view z = -1.
    ExpectNear(cam.worldToCameraMatrix().MultiplyPoint3x4({2, 2, 3}), {0, 0, -1});
    ExpectNear(cam.worldToCameraMatrix().MultiplyPoint3x4({1, 3, 3}), {0, 1, 0});
    EXPECT_FALSE(cam.hasCustomWorldToCameraMatrix());

    const Matrix4x4 custom = Matrix4x4::Translate({5, 0, 0});
    cam.SetWorldToCameraMatrix(custom);
    cam.transform().SetPosition({9, 9, 9});
    // The move to (9, 9, 9) leaves the set matrix alone.
    EXPECT_EQ(cam.worldToCameraMatrix(), custom);
    cam.ResetWorldToCameraMatrix();
    // After the reset the view uses the transform as it is now, with the move made in the
    // meantime, so the camera's own position maps to the view's origin.
    ExpectNear(cam.worldToCameraMatrix().MultiplyPoint3x4({9, 9, 9}), {0, 0, 0});
}

}  // namespace
}  // namespace canopy::testing

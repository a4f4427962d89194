/*
 * Checks the cached screen facts that Device derives from canopy::Screen. One test starts the
 * engine, runs frames and counts ratio notifications. The other needs no frames: it sets size,
 * native size and density, then reads the derived values straight away. Both write to the
 * process-wide screen, which the fixture puts back to 1080 by 1920 with density 0.
 */
#include "quorvel_tools/core/helpers/device.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/input/screen.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Core::Helpers {
namespace {

class DeviceTest : public canopy::testing::EngineFixture {
protected:
    DeviceTest() {
        canopy::Screen::SetSize(1080, 1920);
        canopy::Screen::SetDpi(0.0f);
    }
    ~DeviceTest() override {
        // The screen is process-wide: hand the next test the default one.
        canopy::Screen::SetSize(1080, 1920);
        canopy::Screen::SetDpi(0.0f);
    }
};

TEST_F(DeviceTest, WatchesTheRatioEveryFrame) {
    engine().RunStartup();
    ASSERT_NE(Device::Instance(), nullptr);
    EXPECT_FLOAT_EQ(Device::Ratio(), 1080.0f / 1920.0f);

    int changes = 0;
    const auto token = Device::OnRatioChanged.Add([&] { ++changes; });
    // The ratio found at startup is not reported as a change, so the count must still be 0 after
    // these frames.
    Frames(3);
    EXPECT_EQ(changes, 0);
    canopy::Screen::SetSize(1920, 1080);  // the device turns
    Frames(3);
    EXPECT_EQ(changes, 1);
    EXPECT_FLOAT_EQ(Device::Ratio(), 1920.0f / 1080.0f);
    canopy::Screen::SetSize(1920, 0);  // a window without height: no NaN that changes every frame
    Frames(3);
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(Device::Ratio(), 0.0f);
    // The handler captures the local counter by reference while the event is static, so it must go
    // before this scope ends.
    Device::OnRatioChanged.Remove(token);
}

TEST_F(DeviceTest, DensityFacts) {
    struct Case {
        const char* what;
        int width, height, nativeWidth;
        float dpi;
        float expectedDpi;
        bool phone;
    };
    const Case cases[] = {
        {"phone, density unknown", 1080, 1920, 1080, 0.0f, 160.0f, false},  // 13.8 in at 160 dpi
        {"phone", 1080, 1920, 1080, 440.0f, 440.0f, true},                  // 5.0 in
        {"down-scaled phone", 540, 960, 1080, 440.0f, 220.0f, true},
        {"tablet", 1536, 2048, 1536, 264.0f, 264.0f, false},  // 9.7 in
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        canopy::Screen::SetSize(c.width, c.height);
        canopy::Screen::SetNativeSize(c.nativeWidth, c.height);
        canopy::Screen::SetDpi(c.dpi);
        // The density shrinks with the rendered width: 440 * 540 / 1080 gives 220 for the
        // down-scaled phone.
        EXPECT_FLOAT_EQ(Device::ResolutionDpi(), c.expectedDpi);
        EXPECT_FLOAT_EQ(Device::PxPerCm(), c.expectedDpi / 2.54f);
        EXPECT_FLOAT_EQ(Device::FixedTargetDpi(), c.expectedDpi);
        // This diagonal is in pixels: 540 by 960 gives about 1101, and 1101 / 220 dpi is again 5.0
        // inches.
        EXPECT_FLOAT_EQ(Device::DeviceDiagonal(),
                        std::sqrt(static_cast<float>(c.width * c.width + c.height * c.height)));
        EXPECT_EQ(Device::IsPhone(), c.phone);
        EXPECT_EQ(Device::IsTablet(), !c.phone);
    }
}

}  // namespace
}  // namespace QuorvelTools::Core::Helpers

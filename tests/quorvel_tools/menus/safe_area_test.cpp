#include <gtest/gtest.h>

#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/screen.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "quorvel_tools/menus/utils/safe_area.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Menus::Utils::testing {
namespace {

class SafeAreaTest : public canopy::testing::EngineFixture {
public:
    SafeAreaTest() {
        token = SafeArea::OnSafeAreaChanged().Add([this] { ++changes; });
        canopy::Screen::SetSize(1080, 2400);
    }
    ~SafeAreaTest() override {
        SafeArea::OnSafeAreaChanged().Remove(token);
        SafeArea::AdsHeightChanged(0.0f);
        canopy::Screen::SetSize(1080, 1920);
    }
    // A canvas (reference 1080 x 1920 matched on the width: one unit a pixel here, or half a unit
    // on a screen twice as wide) with a full-size child that carries the SafeArea.
    SafeArea& Make(bool usingAds = true) {
        canopy::SceneObject& canvas = canopy::SceneObject::CreateUI("Canvas");
        canvas.AddComponent<canopy::Canvas>();
        canvas.AddComponent<canopy::CanvasScaler>();
        canopy::SceneObject& o = canopy::SceneObject::CreateUI("Safe", &canvas.transform());
        canopy::RectTransform& r = *o.rectTransform();
        r.SetAnchorMin({0, 0});
        r.SetAnchorMax({1, 1});
        r.SetPivot({0, 0});
        r.SetSizeDelta({0, 0});
        auto& s = o.AddComponent<SafeArea>();
        s.usingAdsHeight = usingAds;
        return s;
    }
    static canopy::Rect Fitted(const SafeArea& s) {
        const canopy::RectTransform& r = *s.sceneObject().rectTransform();
        return {r.offsetMin().x, r.offsetMin().y, r.rect().width, r.rect().height};
    }
    int changes = 0;
    canopy::ListenerToken token;
};

TEST_F(SafeAreaTest, FitsTheNotchedScreenLessTheBanner) {
    const struct {
        canopy::Rect safe;
        float ads;
        bool usingAds;
        canopy::Rect expected;
    } cases[] = {
        {{0, 80, 1080, 2220}, 150, true, {0, 230, 1080, 2070}},
        {{0, 80, 1080, 2220}, 150, false, {0, 80, 1080, 2220}},
        {{0, 0, 1080, 2400}, 0, true, {0, 0, 1080, 2400}},
        {{40, 0, 1000, 2400}, 0, true, {40, 0, 1000, 2400}},
    };
    for (const auto& c : cases) {
        canopy::Screen::SetSafeArea(c.safe);
        SafeArea::AdsHeightChanged(c.ads);
        SafeArea& s = Make(c.usingAds);
        Frame();
        EXPECT_EQ(Fitted(s), c.expected) << c.safe.y << " " << c.ads << " " << c.usingAds;
        canopy::Object::Destroy(s.sceneObject().parentObject());
        Frame();
    }
}

TEST_F(SafeAreaTest, ScalesFromPixelsToTheCanvasUnits) {
    canopy::Screen::SetSize(2160, 4800);  // twice the pixels: the canvas stays 1080 x 2400 units
    canopy::Screen::SetSafeArea({0, 160, 2160, 4440});
    SafeArea& s = Make();
    Frame();
    EXPECT_EQ(Fitted(s), (canopy::Rect{0, 80, 1080, 2220}));
    const auto& sd = s.sceneObject().rectTransform()->sizeDelta();
    EXPECT_EQ(sd, (canopy::Vector2{0, 2220 - 2400}));
}

TEST_F(SafeAreaTest, EveryEnabledInstanceRefitsOnceAfterABannerChange) {
    canopy::Screen::SetSafeArea({0, 80, 1080, 2220});
    SafeArea& a = Make();
    Make();
    Make();
    SafeArea& off = Make();
    Frames(2);
    EXPECT_EQ(changes, 4);  // each refits once after it is enabled
    off.SetEnabled(false);
    changes = 0;
    SafeArea::AdsHeightChanged(100);
    EXPECT_EQ(changes, 0);  // at the end of the frame, not at the call
    Frame();
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Fitted(a), (canopy::Rect{0, 180, 1080, 2120}));
    Frames(2);
    EXPECT_EQ(changes, 3);  // its own resize is not taken for a new one

    off.SetEnabled(true);  // it missed the change and catches up now
    Frame();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(Fitted(off), (canopy::Rect{0, 180, 1080, 2120}));

    // A new screen size reaches every instance through its rectangle's new size.
    changes = 0;
    canopy::Screen::SetSize(1080, 1920);
    Frame();
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(Fitted(a), (canopy::Rect{0, 100, 1080, 1820}));
}

TEST_F(SafeAreaTest, WithoutAParentRectangleItReportsAndLeavesItselfAlone) {
    canopy::SceneObject& plain = canopy::SceneObject::Create("Plain");
    canopy::SceneObject::CreateUI("Safe", &plain.transform()).AddComponent<SafeArea>();
    Frames(2);
    EXPECT_TRUE(log.Contains(canopy::LogLevel::Error, "must sit on a UI rectangle"));
}

}  // namespace
}  // namespace QuorvelTools::Menus::Utils::testing

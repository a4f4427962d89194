#include <gtest/gtest.h>

#include "platform/content/content.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Menus::testing {
namespace {

// The sample scene of the content folder: a main menu with a button per transition kind, each
// opening a menu that its own Close button hides again.
class MenuSample : public canopy::testing::EngineFixture {
public:
    MenuSample() : script(canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()) {
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(std::string(CANOPY_SOURCE_DIR) + "/content");
    }
    void Tap(canopy::Vector2 at) {
        script.Press(0, at);
        script.Release(0);
        Frames(3);
    }
    canopy::ScriptedTouchSource& script;
};

TEST_F(MenuSample, EveryKindShowsAndHidesThroughItsButtons) {
    {
        canopy::Engine::ActivationBatch batch(engine());
        ASSERT_TRUE(canopy::Content::BuildScene("samples/menus/menus.json"));
    }
    MenuManager* manager = MenuManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->ShownOrAlmostMenus(), (std::vector<Menu*>{manager->GetMenu("Main")}));
    const char* kinds[] = {"Fade", "Move", "Scale", "Wait", "Animator", "MoveAndFade", "Pop"};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(kinds[i]);
        Menu* menu = manager->GetMenu(std::string(kinds[i]) + "Menu");
        ASSERT_NE(menu, nullptr);
        // Button i of the main menu, in screen pixels (one unit a pixel on this screen).
        Tap({540.0f, 960.0f + 450.0f - 170.0f * static_cast<float>(i)});
        EXPECT_EQ(menu->State(), Menu::States::Show);
        EXPECT_TRUE(manager->IsBlocked());
        Frames(60);
        EXPECT_EQ(menu->State(), Menu::States::Shown);
        EXPECT_FALSE(manager->IsBlocked());
        Tap({540.0f, 960.0f - 300.0f});  // its Close button
        Frames(60);
        EXPECT_EQ(menu->State(), Menu::States::Hidden);
    }
    EXPECT_FALSE(log.Contains(canopy::LogLevel::Error, ""));
}

}  // namespace
}  // namespace QuorvelTools::Menus::testing

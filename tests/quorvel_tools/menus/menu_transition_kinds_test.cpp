// Every kind of menu transition read from content and played through buttons: a main menu with a
// button per kind opens a menu of that kind, whose own Close button hides it again.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Menus::testing {
namespace {

// One row of the table: a name, from which the button, menu and file names are formed, and the
// JSON text of its two transitions.
struct Kind {
    const char* name;
    // The menu's own transitions; none for the manager's default fade.
    const char* in;
    // Must be set whenever the show transition is, since the constructor tests only that one
    // before it writes both files.
    const char* out;
};
// The position in the table decides a kind's button height and ids. Each transition must still be
// running after the three frames of a tap and be over 60 frames later, or the state checks in the
// test fail.
const Kind kKinds[] = {
    {"Fade", nullptr, nullptr},
    {"Move",
     R"({"type": "Move", "fields": {"_duration": 0.3, "_from": [0, -1], "_to": [0, 0], "_curve": {"keys": [
         {"time": 0, "value": 0, "inTangent": 0, "outTangent": 2}, {"time": 1, "value": 1, "inTangent": 0, "outTangent": 0}]}}})",
     R"({"type": "Move", "fields": {"_duration": 0.3, "_from": [0, 0], "_to": [0, -1]}})"},
    {"Scale", R"({"type": "Scale", "fields": {"_duration": 0.2, "_from": [0.5, 0.5, 1], "_to": [1, 1, 1]}})",
     R"({"type": "Scale", "fields": {"_duration": 0.2, "_from": [1, 1, 1], "_to": [0.5, 0.5, 1]}})"},
    {"Wait", R"({"type": "Wait", "fields": {"duration": 0.5}})",
     R"({"type": "Wait", "fields": {"duration": 0.5}})"},
    {"Animator",
     R"({"type": "AnimatorTransition", "fields": {"duration": 0.4, "parameterType": "Trigger", "parameterName": "Open"}})",
     R"({"type": "AnimatorTransition", "fields": {"duration": 0.4, "parameterType": "Trigger", "parameterName": "Open"}})"},
    {"MoveAndFade",
     R"({"type": "MoveAndFade", "fields": {"_moveFadeProperties": {"FromAlpha": 0, "ToAlpha": 1, "FadeDelay": 0.1,
         "FadeDuration": 0.2, "MoveDelay": 0, "MoveDuration": 0.25, "FromPosition": [1, 0], "ToPosition": [0, 0]}}})",
     R"({"type": "MoveAndFade", "fields": {"_moveFadeProperties": {"FromAlpha": 1, "ToAlpha": 0, "FadeDuration": 0.2,
         "MoveDuration": 0.25, "FromPosition": [0, 0], "ToPosition": [-1, 0]}}})"},
    {"Pop", R"({"type": "Pop", "fields": {"_popProperties": {}}})",
     R"({"type": "Pop", "fields": {"_popProperties": {"FromAlpha": 1, "ToAlpha": 0, "FromScale": [1, 1, 1],
         "ToScale": [0, 0, 0], "ScaleDuration": 0.15}}})"},
};
// Seven entries now. An eighth button would be centred at -740 and still fit, while a ninth at
// -910 would reach down to -980, past the screen's lower edge at -960.
constexpr int kKindCount = static_cast<int>(std::size(kKinds));

// The main menu's button i, above the screen's centre (one canvas unit a pixel on this screen).
float ButtonHeight(int i) {
    // Buttons are 140 high and 170 apart, which leaves a gap of 30. Button 0 is centred at 450 and
    // button 6 at 450 - 1020 = -570.
    return 450.0f - 170.0f * static_cast<float>(i);
}
// The Close button covers -370 to -230 and so overlaps the places of main menu buttons 4 (-230)
// and 5 (-400). A tap here reaches Close only because the opened menu lies over the main one.
constexpr float kCloseHeight = -300.0f;

// The click is bound to the menu component with the given id, not to its scene object, and the
// method is found by its name.
std::string Button(const std::string& name, float y, int menuId, const char* method) {
    return fmt::format(R"({{"name": "{}", "rect": {{"sizeDelta": [700, 140], "anchoredPosition": [0, {}]}},
        "components": [{{"type": "Image"}}, {{"type": "EventTrigger",
          "fields": {{"pointerClick": [{{"target": {{"ref": {}}}, "method": "{}"}}]}}}}]}})",
                       name, y, menuId, method);
}

// A full-screen menu of id 100 + index whose body (a group and an opaque image) holds `buttons`.
std::string MenuObject(const std::string& name, int index, const std::string& fields,
                       const std::string& buttons) {
    // Each sort of id has its own range of a hundred, so they stay distinct while the index is
    // below 100. Index 2, for example, gives menu 102, body object 202, body 302 and group 402.
    const int menu = 100 + index, body = 200 + index, bodyPart = 300 + index, group = 400 + index;
    // The extra fields follow the body reference directly and must bring their own leading comma;
    // empty text adds nothing. The buttons fill a whole array, so they are separated by commas but
    // do not start with one.
    return fmt::format(
        R"({{"name": "{0}", "rect": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        "components": [{{"id": {1}, "type": "Menu", "fields": {{"body": {{"ref": {3}}}{5}}}}}],
        "children": [{{"id": {2}, "name": "{0}Body", "rect": {{"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
          "components": [{{"id": {3}, "type": "Body", "fields": {{"rectTransform": {{"ref": {2}}}, "canvasGroup": {{"ref": {4}}}}}}},
                         {{"id": {4}, "type": "CanvasGroup"}}, {{"type": "Image", "fields": {{"color": [0.1, 0.1, 0.1, 1]}}}}],
          "children": [{6}]}}]}})",
        name, menu, body, bodyPart, group, fields, buttons);
}

// Writes the complete scene and its transition files while it is constructed; the test body only
// has to build the scene and tap.
class MenuTransitionKinds : public canopy::testing::EngineFixture {
public:
    MenuTransitionKinds() : script(canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()) {
        // The size fixes the screen's centre at (540, 960), from which Tap measures.
        canopy::Screen::SetSize(1080, 1920);
        canopy::Content::SetRoot(content_.path());
        Write("fade_in.json",
              R"({"type": "Fade", "fields": {"_duration": 0.25, "_fromAlpha": 0, "_toAlpha": 1}})");
        Write("fade_out.json",
              R"({"type": "Fade", "fields": {"_duration": 0.25, "_fromAlpha": 1, "_toAlpha": 0}})");
        // The main menu's buttons and the menus they open are gathered in one pass, so that both
        // sides use the same ids.
        std::string mainButtons;
        std::string menus;
        for (int i = 0; i < kKindCount; ++i) {
            const Kind& kind = kKinds[i];
            mainButtons +=
                (i ? ", " : "") + Button(std::string(kind.name) + "Button", ButtonHeight(i), 101 + i, "Show");
            std::string fields;
            // Fade has no transitions of its own. Its fields stay empty, and the menu falls back
            // on the two fades set on the manager.
            if (kind.in) {
                Write(std::string(kind.name) + "_in.json", kind.in);
                Write(std::string(kind.name) + "_out.json", kind.out);
                fields = fmt::format(
                    R"(, "transitionIn": {{"path": "{0}_in.json"}}, "transitionOut": {{"path": "{0}_out.json"}})",
                    kind.name);
            }
            // Index 0 belongs to the main menu, so kind i takes index i + 1 and its menu gets id
            // 101 + i, the id both of its buttons target.
            menus += ", " + MenuObject(std::string(kind.name) + "Menu", i + 1, fields,
                                       Button("CloseButton", kCloseHeight, 101 + i, "Hide"));
        }
        // Main comes first among the children and the other menus after it, which puts an opened
        // menu on top. Each of those already starts with a comma, so they can be appended to Main
        // as they are.
        Write("menus.json",
              R"({"objects": [{"name": "MenuManager", "rect": {},
                   "components": [{"type": "Canvas"}, {"type": "GraphicRaycaster"},
                                  {"type": "MenuManager", "fields": {"transitionIn": {"path": "fade_in.json"},
                                                                     "transitionOut": {"path": "fade_out.json"}}}],
                   "children": [)" +
                  MenuObject("Main", 0, R"(, "showAtInit": true)", mainButtons) + menus + "]}]}");
    }
    void Write(const std::string& name, const std::string& text) {
        // The write call gives an error value that is false on success. A failed assertion leaves
        // only this function, so the constructor carries on and the test still runs.
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(content_.File(name), text)) << name;
    }
    // Press and release are both scripted before a frame runs; the three frames then let the click
    // go through. Button 0, for example, is tapped at y = 960 + 450 = 1410.
    void Tap(float heightAboveCentre) {
        script.Press(0, {540.0f, 960.0f + heightAboveCentre});
        script.Release(0);
        Frames(3);
    }
    canopy::testing::TempDir content_;
    canopy::ScriptedTouchSource& script;
};

// Plays the kinds one after another in a single scene, so a block or an open menu left behind by
// one kind would upset the next.
TEST_F(MenuTransitionKinds, EveryKindShowsAndHidesThroughItsButtons) {
    {
        // The scope closes the batch before the manager is looked up and its menus are examined.
        canopy::Engine::ActivationBatch batch(engine());
        ASSERT_TRUE(canopy::Content::BuildScene("menus.json"));
    }
    MenuManager* manager = MenuManager::Instance();
    ASSERT_NE(manager, nullptr);
    // Only Main asks to be shown at init, so the list must hold it and nothing else.
    EXPECT_EQ(manager->ShownOrAlmostMenus(), (std::vector<Menu*>{manager->GetMenu("Main")}));
    for (int i = 0; i < kKindCount; ++i) {
        SCOPED_TRACE(kKinds[i].name);
        Menu* menu = manager->GetMenu(std::string(kKinds[i].name) + "Menu");
        ASSERT_NE(menu, nullptr);
        Tap(ButtonHeight(i));
        // Three frames after the press the transition is still under way and input is blocked.
        EXPECT_EQ(menu->State(), Menu::States::Show);
        EXPECT_TRUE(manager->IsBlocked());
        Frames(60);
        EXPECT_EQ(menu->State(), Menu::States::Shown);
        EXPECT_FALSE(manager->IsBlocked());
        // Has to wait until the block is gone, because a tap made during a transition does not
        // reach the buttons.
        Tap(kCloseHeight);
        // The hide must also finish before the next round, whose first tap needs the main menu
        // uncovered and unblocked.
        Frames(60);
        EXPECT_EQ(menu->State(), Menu::States::Hidden);
    }
    EXPECT_FALSE(log.Contains(canopy::LogLevel::Error, ""));
}

}  // namespace
}  // namespace QuorvelTools::Menus::testing

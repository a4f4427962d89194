#pragma once
// A scene of menus read from content: a manager on a canvas with two probe menus ("A", hidden at
// first, and "B", shown at init), each with a body (group, image and a button), and a recorder
// that the menus' editor events and the buttons are bound to. Everything lands in one journal.

#include <fmt/format.h>

#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/file_system.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"
#include "tests/support/engine_fixture.h"

namespace QuorvelTools::Menus::testing {

using Journal = std::vector<std::string>;
Journal& TheJournal();

const char* StateName(Menu::States s);

class ProbeMenu : public Menu {
public:
    [[nodiscard]] States RawState() const { return state; }

protected:
    void OnShowStart() override { Note("OnShowStart"); }
    void OnShowEnd() override { Note("OnShowEnd"); }
    void OnHideStart() override { Note("OnHideStart"); }
    void OnHideEnd() override { Note("OnHideEnd"); }

private:
    void Note(const char* hook) {
        TheJournal().push_back(fmt::format("{} {} {} {}", ID(), hook, StateName(State()),
                                           sceneObject().activeSelf() ? "on" : "off"));
    }
    CANOPY_SERIALIZABLE(ProbeMenu);
};

class Recorder : public canopy::Behaviour {
public:
    void ShowStarted() { TheJournal().push_back("event ShowStart"); }
    void ShowEnded() { TheJournal().push_back("event ShowEnd"); }
    void HideStarted() { TheJournal().push_back("event HideStart"); }
    void HideEnded() { TheJournal().push_back("event HideEnd"); }
    void Click() { TheJournal().push_back("click"); }

private:
    CANOPY_SERIALIZABLE(Recorder);
};

class MenuFixture : public canopy::testing::EngineFixture {
public:
    static constexpr double kStep = 0.0625;  // exact in binary: times add up without rounding

    MenuFixture() : script(&canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>()) {
        canopy::Content::SetRoot(content_.path());
        canopy::Screen::SetSize(1080, 1920);
        TheJournal().clear();
        WriteAssets();
    }
    ~MenuFixture() override { canopy::Screen::SetSize(1080, 1920); }

    void Write(const std::string& name, const std::string& text) {
        ASSERT_FALSE(canopy::FileSystem::WriteFileAtomic(content_.File(name), text)) << name;
    }
    void WriteAssets();
    // `aFields` and `managerFields` are extra JSON fields ("" for none) of menu A and the manager.
    [[nodiscard]] std::string Scene(const std::string& aFields, const std::string& managerFields) const;
    bool Load(const std::string& aFields = "", const std::string& managerFields = "");

    [[nodiscard]] MenuManager& manager() { return *MenuManager::Instance(); }
    [[nodiscard]] ProbeMenu& menu(const char* name) {
        return *static_cast<ProbeMenu*>(manager().GetMenu(name));
    }
    [[nodiscard]] Body& body(const char* name) { return *menu(name).Body(); }
    [[nodiscard]] float alpha(const char* name) { return body(name).CanvasGroup()->alpha(); }
    // The journal since the last call.
    Journal Take() { return std::exchange(TheJournal(), {}); }
    Menu::Callback Note(std::string what) {
        return [what] { TheJournal().push_back(what); };
    }
    void Steps(int n) { Frames(n, kStep); }

    canopy::ScriptedTouchSource* script;
    canopy::testing::TempDir content_;
};

}  // namespace QuorvelTools::Menus::testing

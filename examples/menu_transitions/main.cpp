// The menus' transitions side by side: a main menu with a button per kind of transition (fade,
// move, scale, wait, animator, move-and-fade, pop), each opening a menu whose own Close button
// hides it again. A scripted finger opens and closes each one; what its body does while it plays
// (its alpha, position and scale at the start, halfway and at the end) is printed.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/content/content.h"
#include "platform/core/engine.h"
#include "platform/core/rect_transform.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/screen.h"
#include "platform/input/scripted_touch_source.h"
#include "platform/math/vector2.h"
#include "platform/math/vector3.h"
#include "platform/ui/canvas_group.h"
#include "quorvel_tools/menus/body.h"
#include "quorvel_tools/menus/menu.h"
#include "quorvel_tools/menus/menu_manager.h"

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuManager;

namespace {

constexpr double kFrame = 1.0 / 60.0;

// What a body looks like in one frame.
struct Look {
    float alpha;
    canopy::Vector2 position;
    float scale;
};

Look LookOf(const Menu& menu) {
    const QuorvelTools::Menus::Body* body = menu.Body();
    const canopy::CanvasGroup* group = body ? body->CanvasGroup() : nullptr;
    const canopy::RectTransform* rect = body ? body->RectTransform() : nullptr;
    return {group ? group->alpha() : 1.0f, rect ? rect->anchoredPosition() : canopy::Vector2{},
            rect ? rect->localScale().x : 1.0f};
}

// The frames of one transition, from the tap until the menu settles.
struct Played {
    std::vector<Look> looks;  // of each frame while it plays
    bool blocked = true;      // the manager kept touches off the screens all along
    bool settled = false;
};

// A tap, then frames until the menu reaches `until`, at most two seconds.
Played Tap(canopy::Engine& engine, canopy::ScriptedTouchSource& finger, canopy::Vector2 at, Menu& menu,
           Menu::States until) {
    Played played;
    finger.Press(0, at);
    engine.Frame(kFrame);
    finger.Release(0);
    for (int i = 0; i < 120 && !played.settled; ++i) {
        engine.Frame(kFrame);
        played.settled = menu.State() == until;
        if (menu.State() == Menu::States::Show || menu.State() == Menu::States::Hide) {
            played.looks.push_back(LookOf(menu));
            played.blocked = played.blocked && MenuManager::Instance()->IsBlocked();
        }
    }
    return played;
}

// "alpha 0.07 > 0.53 > 0.93, ..." (first, middle and last frame) for what changed while it played.
std::string Describe(const Played& played) {
    if (played.looks.empty()) {
        return "nothing played";
    }
    std::string out;
    const struct {
        const char* name;
        float (*of)(const Look&);
    } properties[] = {{"alpha", [](const Look& l) { return l.alpha; }},
                      {"x", [](const Look& l) { return l.position.x; }},
                      {"y", [](const Look& l) { return l.position.y; }},
                      {"scale", [](const Look& l) { return l.scale; }}};
    for (const auto& property : properties) {
        const float first = property.of(played.looks.front());
        bool changed = false;
        for (const Look& look : played.looks) {
            changed = changed || std::abs(property.of(look) - first) > 1e-3f;
        }
        if (changed) {
            char text[96];
            std::snprintf(text, sizeof text, "%s%s %.2f > %.2f > %.2f", out.empty() ? "" : ", ",
                          property.name, first, property.of(played.looks[played.looks.size() / 2]),
                          property.of(played.looks.back()));
            out += text;
        }
    }
    return out.empty() ? "the body holds still" : out;
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    canopy::Engine engine({.persistentDataPath = argc > 1 ? argv[1] : "menu-transitions-data"});
    canopy::Content::SetRoot(EXAMPLE_CONTENT_DIR);
    canopy::Screen::SetSize(1080, 1920);
    auto& finger = canopy::Input::UseTouchSource<canopy::ScriptedTouchSource>();
    {
        canopy::Engine::ActivationBatch batch(engine);
        if (!canopy::Content::BuildScene("menus.json")) {
            return 1;
        }
    }
    MenuManager* manager = MenuManager::Instance();
    Menu* main = manager ? manager->GetMenu("Main") : nullptr;
    if (!main || manager->ShownOrAlmostMenus() != std::vector<Menu*>{main}) {
        std::puts("the example scene has no menu manager showing its main menu alone");
        return 1;
    }
    bool allKept = true;
    const char* kinds[] = {"Fade", "Move", "Scale", "Wait", "Animator", "MoveAndFade", "Pop"};
    for (int i = 0; i < 7; ++i) {
        Menu* menu = manager->GetMenu(std::string(kinds[i]) + "Menu");
        if (!menu) {
            std::printf("%s: no menu of that name\n", kinds[i]);
            return 1;
        }
        // The main menu's button i, and the menu's Close button (one canvas unit a pixel here).
        const Played open = Tap(engine, finger, {540.0f, 960.0f + 450.0f - 170.0f * static_cast<float>(i)},
                                *menu, Menu::States::Shown);
        const Played close = Tap(engine, finger, {540.0f, 960.0f - 300.0f}, *menu, Menu::States::Hidden);
        const bool kept = open.settled && close.settled && open.blocked && close.blocked &&
                          !open.looks.empty() && !close.looks.empty();
        allKept = allKept && kept;
        std::printf("%s: open in %zu frames (%s); close in %zu frames (%s)%s\n", kinds[i], open.looks.size(),
                    Describe(open).c_str(), close.looks.size(), Describe(close).c_str(),
                    kept ? "" : " -- NOT SETTLED, OR TOUCHES LET THROUGH");
    }
    if (!allKept) {
        return 1;
    }
    std::puts("every menu opened and closed, touches blocked while it moved");
    return 0;
}

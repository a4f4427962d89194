#pragma once
// The title screen: the game's name over the first level while it loads. It comes up once per run
// of the app, as the first level starts loading, and goes (with the default fade) once the level
// has been drawn beneath it and either the player has tapped it or kMinSeconds of real time have
// passed. A tap that comes before the level is ready is kept and acted on as soon as it is.

#include <cstdint>

#include "platform/content/serializable.h"
#include "platform/core/ref.h"
#include "quorvel_tools/menus/menu.h"

namespace Menus {

class Title : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(Title);

    static constexpr float kMinSeconds = 1.5f;  // real seconds on screen without a tap

    // Shows the scene's title screen unless this run of the app has shown one already.
    static void ShowOnFirstLoad();
    // The level under the title is ready; it is drawn in this frame.
    static void LevelReady();
    // The title is up and a tap on it moves on at once.
    [[nodiscard]] static bool WaitsForTap();
    // The title is shown, showing or hiding: nothing beneath it should be started yet.
    [[nodiscard]] static bool IsUp();

    void Update() override;

protected:
    void OnShowStart() override;
    void OnShowEnd() override { Menu::OnShowEnd(); }
    void OnHideStart() override { Menu::OnHideStart(); }
    void OnHideEnd() override { Menu::OnHideEnd(); }

private:
    static inline canopy::Ref<Title> s_current;
    [[nodiscard]] static Title* Current();
    [[nodiscard]] bool LevelDrawn() const;

    float _shownFor = 0.0f;         // real seconds since the show
    bool _skipped = false;          // the player tapped
    std::int64_t _readyFrame = -1;  // the frame the level was ready in; -1 before
};

}  // namespace Menus

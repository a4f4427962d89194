#pragma once
// The fail screen, after a lost run: its buttons restart, through content.

#include "platform/content/serializable.h"
#include "quorvel_tools/menus/menu.h"

namespace Menus {

class Fail : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(Fail);

protected:
    void OnShowStart() override { Menu::OnShowStart(); }
    void OnShowEnd() override { Menu::OnShowEnd(); }
    void OnHideStart() override { Menu::OnHideStart(); }
    void OnHideEnd() override { Menu::OnHideEnd(); }
};

}  // namespace Menus

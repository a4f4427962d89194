#pragma once
// The win screen, after the finish line: its buttons restart, through content.

#include "platform/content/serializable.h"
#include "quorvel_tools/menus/menu.h"

namespace Menus {

class Win : public QuorvelTools::Menus::Menu {
public:
    CANOPY_SERIALIZABLE(Win);

protected:
    void OnShowStart() override {}
    void OnShowEnd() override {}
    void OnHideStart() override {}
    void OnHideEnd() override {}
};

}  // namespace Menus

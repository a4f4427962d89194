#pragma once
// The one screen of a kind that the menu manager holds, kept once found in `known`: a screen asked
// for every frame is searched for again only once the one found last is gone.

#include "platform/core/ref.h"
#include "quorvel_tools/menus/menu_manager.h"

namespace Menus {

template <class T>
T* FoundMenu(canopy::Ref<T>& known) {
    if (T* found = known.Get()) {
        return found;
    }
    QuorvelTools::Menus::MenuManager* menus = QuorvelTools::Menus::MenuManager::Instance();
    known = menus ? menus->GetMenu<T>() : nullptr;
    return known.Get();
}

}  // namespace Menus

#pragma once

#include "platform/content/type_registry_fwd.h"
#include "platform/core/ref.h"

namespace QuorvelTools::Menus {

class Menu;

/// The typed references to the game's screens, filled in content inside the menu
/// manager: {"fail": {"ref": id}, "fTUE": ..., "game": ..., "loading": ..., "win": ...}. Each must
/// name a Menu (the file is refused otherwise). The screens' classes live above this library, so
/// each accessor takes the screen's class: MenuManager::Instance()->MenuList().Game<Menus::Game>()
/// is the game screen, or nullptr when it is missing or of another class.
class MenuList {
public:
    /// The screen of each role as class T, or nullptr when it is missing or of another class.
    ///@{
    template <class T = Menu>
    [[nodiscard]] T* Fail() const {
        return As<T>(fail);
    }
    template <class T = Menu>
    [[nodiscard]] T* FTUE() const {
        return As<T>(fTUE);
    }
    template <class T = Menu>
    [[nodiscard]] T* Game() const {
        return As<T>(game);
    }
    template <class T = Menu>
    [[nodiscard]] T* Loading() const {
        return As<T>(loading);
    }
    template <class T = Menu>
    [[nodiscard]] T* Win() const {
        return As<T>(win);
    }
    ///@}

    /// For code that builds a manager without content.
    ///@{
    void SetFail(Menu* m) { fail = canopy::Ref<Menu>(m); }
    void SetFTUE(Menu* m) { fTUE = canopy::Ref<Menu>(m); }
    void SetGame(Menu* m) { game = canopy::Ref<Menu>(m); }
    void SetLoading(Menu* m) { loading = canopy::Ref<Menu>(m); }
    void SetWin(Menu* m) { win = canopy::Ref<Menu>(m); }
    ///@}

private:
    friend struct canopy::FieldTraits<MenuList>;
    template <class T>
    static T* As(const canopy::Ref<Menu>& ref) {
        return dynamic_cast<T*>(ref.Get());
    }

    canopy::Ref<Menu> fail;
    canopy::Ref<Menu> fTUE;
    canopy::Ref<Menu> game;
    canopy::Ref<Menu> loading;
    canopy::Ref<Menu> win;
};

}  // namespace QuorvelTools::Menus

namespace canopy {
/// How content reads, writes and remaps a MenuList: a map of the five roles to menu references, each required
/// to be a Menu.
template <>
struct FieldTraits<QuorvelTools::Menus::MenuList> {
    /// A map that holds references.
    ///@{
    static constexpr FieldKind kKind = FieldKind::Map;
    static constexpr bool kHasReferences = true;
    ///@}
    /// Writes the references, reads them (refusing one that names no Menu), and remaps them in copied
    /// content.
    ///@{
    static Json Write(const QuorvelTools::Menus::MenuList& list, WriteContext& ctx);
    static void Read(const Json& j, QuorvelTools::Menus::MenuList& out, ReadContext& ctx);
    static void Remap(QuorvelTools::Menus::MenuList& list, const RemapTable& table);
    ///@}
};
}  // namespace canopy

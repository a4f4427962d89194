/*
 * Turns a MenuList into JSON and back, and repoints its references when content is copied. All
 * three operations hand the single references to the traits of Ref<Menu>, so what lives here is
 * the mapping between role names and members. Write and Read must use the same key names, because
 * Read refuses a key it does not know.
 */
#include "quorvel_tools/menus/menu_list.h"

#include <array>
#include <utility>

#include "platform/content/type_registry.h"
#include "quorvel_tools/menus/menu.h"

namespace canopy {

using QuorvelTools::Menus::Menu;
using QuorvelTools::Menus::MenuList;

Json FieldTraits<MenuList>::Write(const MenuList& list, WriteContext& ctx) {
    Json out = Json::object();
    out["fail"] = FieldTraits<Ref<Menu>>::Write(list.fail, ctx);
    out["fTUE"] = FieldTraits<Ref<Menu>>::Write(list.fTUE, ctx);
    out["game"] = FieldTraits<Ref<Menu>>::Write(list.game, ctx);
    out["loading"] = FieldTraits<Ref<Menu>>::Write(list.loading, ctx);
    out["win"] = FieldTraits<Ref<Menu>>::Write(list.win, ctx);
    return out;
}

void FieldTraits<MenuList>::Read(const Json& j, MenuList& out, ReadContext& ctx) {
    if (!j.is_object()) {
        ctx.Fail(
            "expected a menu list {\"fail\": {\"ref\": id}, \"fTUE\": ..., \"game\": ..., \"loading\": ..., "
            "\"win\": ...}");
    }
    // Reading fills a copy that replaces `out` only at the end, so a failure that leaves this
    // function early keeps the old list whole. A role absent from the JSON keeps its earlier
    // reference: {"win": ...} alone changes win and leaves the other four.
    MenuList read = out;
    const std::array<std::pair<const char*, Ref<Menu>*>, 5> slots{{{"fail", &read.fail},
                                                                   {"fTUE", &read.fTUE},
                                                                   {"game", &read.game},
                                                                   {"loading", &read.loading},
                                                                   {"win", &read.win}}};
    for (auto it = j.begin(); it != j.end(); ++it) {
        ReadScope at(ctx, std::string_view(it.key()));
        Ref<Menu>* slot = nullptr;
        for (const auto& [name, ref] : slots) {
            if (it.key() == name) {
                slot = ref;
            }
        }
        // The slot is dereferenced right after this check, so the code counts on Fail not
        // returning.
        if (!slot) {
            ctx.Fail("unknown screen \"" + it.key() +
                     "\" of MenuList (expected fail, fTUE, game, loading, win)");
        }
        FieldTraits<Ref<Menu>>::Read(it.value(), *slot, ctx);
    }
    out = std::move(read);
}

void FieldTraits<MenuList>::Remap(MenuList& list, const RemapTable& table) {
    for (Ref<Menu>* ref : {&list.fail, &list.fTUE, &list.game, &list.loading, &list.win}) {
        FieldTraits<Ref<Menu>>::Remap(*ref, table);
    }
}

}  // namespace canopy

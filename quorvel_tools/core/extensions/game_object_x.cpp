/*
 * Writes a layer to an object and, on request, walks its child tree, setting each parent before
 * its children.
 */
#include "quorvel_tools/core/extensions/game_object_x.h"

namespace QuorvelTools::Core::Extensions {

void GameObjectX::SetLayer(canopy::SceneObject& gameObject, int layer, bool recursively) {
    gameObject.SetLayer(layer);
    if (!recursively) {
        return;
    }
    for (const auto& child : gameObject.children()) {
        SetLayer(*child, layer, true);
    }
}

}  // namespace QuorvelTools::Core::Extensions

/*
 * Registers Body so that content can set its rectTransform and canvasGroup by these names.
 */
#include "quorvel_tools/menus/body.h"

#include "platform/content/type_registry.h"

namespace QuorvelTools::Menus {

CANOPY_REGISTER_TYPE(Body, "Body") {
    type.Field("rectTransform", &Body::rectTransform);
    type.Field("canvasGroup", &Body::canvasGroup);
}

}  // namespace QuorvelTools::Menus

/*
 * Maps the umbrella's open value to one of three speeds that content sets through the fields
 * registered at the end.
 */
#include "game/obstacle_definition.h"

#include "platform/content/type_registry.h"

float ObstacleDefinition::GetSpeed(float umbrellaOpenVal) const {
    if (umbrellaOpenVal > 0.9f) {
        return umbrellaOpenedSpeed;
    }
    // Both ends belong to this band: exactly 0.1f or 0.9f gives the middle speed, 0.95 the opened
    // one.
    if (umbrellaOpenVal >= 0.1f && umbrellaOpenVal <= 0.9f) {
        return umbrellaMidOpenedSpeed;
    }
    if (umbrellaOpenVal < 0.1f) {
        return umbrellaClosedSpeed;
    }
    return 0.0f;
}

CANOPY_REGISTER_TYPE(ObstacleDefinition, "ObstacleDefinition") {
    type.Field("obstacleType", &ObstacleDefinition::obstacleType)
        .Field("umbrellaOpenedSpeed", &ObstacleDefinition::umbrellaOpenedSpeed)
        .Field("umbrellaMidOpenedSpeed", &ObstacleDefinition::umbrellaMidOpenedSpeed)
        .Field("umbrellaClosedSpeed", &ObstacleDefinition::umbrellaClosedSpeed);
}

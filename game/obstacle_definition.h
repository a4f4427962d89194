#pragma once
// ObstacleDefinition: the type of an obstacle zone and its forward speeds by umbrella openness.

#include "game/e_obstacle_type.h"
#include "platform/content/serializable.h"
#include "platform/core/data_asset.h"

class ObstacleDefinition : public canopy::DataAssetOf<ObstacleDefinition> {
public:
    CANOPY_SERIALIZABLE(ObstacleDefinition);

    EObstacleType obstacleType = EObstacleType::FlyingFans;
    float umbrellaOpenedSpeed = 0.0f;     // open value above 0.9
    float umbrellaMidOpenedSpeed = 0.0f;  // open value from 0.1 to 0.9 inclusive
    float umbrellaClosedSpeed = 0.0f;     // open value below 0.1

    [[nodiscard]] EObstacleType ObstacleType() const { return obstacleType; }
    // A value that compares with nothing (NaN) gets 0.
    [[nodiscard]] float GetSpeed(float umbrellaOpenVal) const;
};

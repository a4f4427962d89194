#pragma once
// ObstacleZoneListener: what an obstacle zone tells the character that enters or leaves it. The
// zone finds it among the entering collider's parents, so obstacles need not know the runner's
// class (which in turn reads the obstacle it is in).

class Obstacle;

class ObstacleZoneListener {
public:
    // The zone the character is in from now on, or nullptr once it has left one.
    virtual void SetCurrentObstacle(Obstacle* obstacle) = 0;
    // The character has left this zone, which it had entered: once per exit, after
    // SetCurrentObstacle(nullptr).
    virtual void LeaveObstacle(Obstacle& obstacle) = 0;

protected:
    ObstacleZoneListener() = default;
    ObstacleZoneListener(const ObstacleZoneListener&) = default;
    ObstacleZoneListener& operator=(const ObstacleZoneListener&) = default;
    ~ObstacleZoneListener() = default;
};

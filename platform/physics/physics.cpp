/*
 * Forwards each call to the physics world of the current engine. The world is looked up afresh on
 * each call, so no state is kept here and the facade follows whichever engine is current. The ray
 * calls share one world query with two optional outputs, the nearest hit and the list of hits, and
 * pass null for the one they do not want.
 */
#include "platform/physics/physics.h"

#include "platform/physics/physics_world.h"

namespace canopy {

Vector3 Physics::gravity() {
    return PhysicsWorld::Current().gravity();
}
void Physics::SetGravity(Vector3 value) {
    PhysicsWorld::Current().SetGravity(value);
}

void Physics::IgnoreLayerCollision(int layer1, int layer2, bool ignore) {
    PhysicsWorld::Current().IgnoreLayerCollision(layer1, layer2, ignore);
}
bool Physics::GetIgnoreLayerCollision(int layer1, int layer2) {
    return PhysicsWorld::Current().GetIgnoreLayerCollision(layer1, layer2);
}

bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Current().queriesHitTriggers();
}
void Physics::SetQueriesHitTriggers(bool value) {
    PhysicsWorld::Current().SetQueriesHitTriggers(value);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, RaycastHit& hitInfo, float maxDistance,
                      std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers, &hitInfo,
                                           nullptr);
}

bool Physics::Raycast(Vector3 origin, Vector3 direction, float maxDistance, std::uint32_t layerMask,
                      QueryTriggerInteraction triggers) {
    RaycastHit ignored;
    return PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers, &ignored,
                                           nullptr);
}

std::vector<RaycastHit> Physics::RaycastAll(Vector3 origin, Vector3 direction, float maxDistance,
                                            std::uint32_t layerMask, QueryTriggerInteraction triggers) {
    std::vector<RaycastHit> hits;
    // With a list and no nearest hit, the query adds each accepted hit and then sorts by distance,
    // ties going to the collider created first. A miss leaves the list empty.
    PhysicsWorld::Current().Raycast(origin, direction, maxDistance, layerMask, triggers, nullptr, &hits);
    return hits;
}

}  // namespace canopy

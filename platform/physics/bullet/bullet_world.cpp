#include "platform/physics/bullet/bullet_world.h"

#include "platform/core/transform.h"
#include "platform/physics/bullet/bullet_memory.h"
#include "platform/physics/bullet/bullet_shapes.h"

namespace canopy::detail {
namespace {

// Before main, so before any Bullet block is made: each is freed by the allocator that made it.
[[maybe_unused]] const bool g_bulletRouted = (RouteBulletMemory(), true);

}  // namespace

BulletWorld::BulletWorld() {
    // Only moved objects need new bounds; we update static ones ourselves when they move.
    world.setForceUpdateAllAabbs(false);
    world.setGravity(Bt(gravity));
}

BulletWorld::~BulletWorld() {
    membership.FlushLeaving();
    ReleaseSpares(fixedScratch);
    for (auto& c : colliders) {
        if (c->watched) {
            c->collider->transform().RemoveWatch();
        }
    }
    for (auto& b : bodies) {
        world.removeRigidBody(b->body.get());
        PhysicsLinks::State(*b->rb) = nullptr;
    }
    for (auto& c : colliders) {
        if (Membership::InWorld(*c)) {
            membership.RemoveFromBullet(*c);
        }
        PhysicsLinks::State(*c->collider) = nullptr;
        PhysicsLinks::AttachedBody(*c->collider).Reset();
    }
}

}  // namespace canopy::detail

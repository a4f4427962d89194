#include "platform/physics/bullet/membership.h"

#include <utility>

#include "platform/core/prefetch.h"
#include "platform/core/transform.h"
#include "platform/physics/bullet/bullet_shapes.h"
#include "platform/physics/bullet/bullet_world.h"
#include "platform/physics/bullet/fixed_set.h"
#include "platform/physics/bullet/object_state.h"

namespace canopy::detail {
namespace {

// The most a state's walk asks for at once from one state to the next: its shape and Bullet's
// object, a few lines.
constexpr std::size_t kStateSpan = 1024;

}  // namespace

void Membership::AddOwnObject(ColliderState& cs) {
    auto obj = std::make_unique<btCollisionObject>();
    obj->setCollisionShape(cs.shape.get());
    obj->setUserPointer(static_cast<ObjectTag*>(&cs));
    obj->setFriction(kFriction);
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (cs.collider->isTrigger()) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    obj->setCollisionFlags(flags);
    // Asleep, Bullet skips it when it refreshes bounds each step; we refresh them when it moves.
    obj->forceActivationState(ISLAND_SLEEPING);
    cs.object = std::move(obj);
    PlaceOwnObject(cs);
    cs.pending = true;
    cs.pendingIndex = pendingAdd_.size();
    pendingAdd_.push_back(&cs);
    if (!cs.body) {
        cs.watched = true;
        cs.collider->transform().AddWatch(w_.sync);
    }
}

void Membership::PlaceOwnObject(ColliderState& cs) {
    if (cs.body) {
        cs.object->setWorldTransform(cs.body->body->getWorldTransform() * cs.local);
    } else {
        cs.object->setWorldTransform(PoseOf(cs.collider->transform(), cs.dims));
    }
}

bool Membership::RemoveOwnObject(ColliderState& cs, bool stateGoes) {
    if (cs.watched) {
        cs.watched = false;
        cs.collider->transform().RemoveWatch();
    }
    bool waits = false;
    if (cs.pending) {
        DropPending(cs);
    } else if (cs.object && !cs.listed) {
        if (!stateGoes) {
            cs.object->setUserPointer(nullptr);
            cs.object->setCollisionShape(&inertShape_);
        }
        leaving_.push_back(std::move(cs.object));
        waits = true;
    } else if (cs.object) {
        RemoveFromBullet(cs);
    }
    cs.object.reset();
    return waits;
}

void Membership::ParkLeavingState(std::unique_ptr<ColliderState> state) {
    state->collider = nullptr;
    leavingStates_.push_back(std::move(state));
}

// Static objects stay out of the world's list (fixed_set.h); the objects of bodies are in it.
void Membership::RemoveFromBullet(ColliderState& cs) {
    if (cs.listed) {
        w_.world.removeCollisionObject(cs.object.get());
    } else {
        RemoveStatic(w_.broadphase, w_.dispatcher, *cs.object);
    }
    cs.listed = false;
}

void Membership::AddToBullet(ColliderState& cs) {
    cs.listed = cs.body != nullptr;
    if (cs.listed) {
        w_.world.addCollisionObject(cs.object.get());
    } else {
        AddStatic(w_.broadphase, w_.dispatcher, *cs.object);
    }
}

bool Membership::IsBulk(std::size_t batch, int setSize) {
    return batch >= static_cast<std::size_t>(kFixedSetBulkMin) && batch >= static_cast<std::size_t>(setSize);
}

void Membership::FlushLeaving() {
    if (leaving_.empty() && leavingStates_.empty()) {
        return;
    }
    // Against what the set holds after they go: a scene unloaded beside a small kept one
    // still leaves in bulk.
    const int staying = w_.broadphase.m_sets[1].m_leaves - static_cast<int>(leaving_.size());
    if (IsBulk(leaving_.size(), staying)) {
        bulkObjects_.clear();
        for (const auto& o : leaving_) {
            bulkObjects_.push_back(o.get());
        }
        LeaveFixedSet(w_.broadphase, w_.dispatcher, bulkObjects_, w_.fixedScratch);
        bulkObjects_.clear();
    } else {
        for (const auto& o : leaving_) {
            RemoveStatic(w_.broadphase, w_.dispatcher, *o);
        }
    }
    // Freed in order, each asked for a few ahead: a scene's worth is far more than the cache holds,
    // and each free starts with a load of the object (its destructor) that nothing else brings in.
    // A state, with its shape beside it where the pool made them together, then its shape's
    // own line once the state has come.
    PipelinedWalk(
        leaving_.size(), [this](std::size_t i) { leaving_[i].reset(); },
        [this](std::size_t i) { Prefetch(leaving_[i].get()); });
    PipelinedWalk(
        leavingStates_.size(), [this](std::size_t i) { leavingStates_[i].reset(); },
        [this](std::size_t i) {
            const ColliderState* next = i + 1 < leavingStates_.size() ? leavingStates_[i + 1].get() : nullptr;
            if (!PrefetchSpan(leavingStates_[i].get(), next, kStateSpan)) {
                Prefetch(leavingStates_[i].get());
            }
        },
        [this](std::size_t i) { PrefetchLine(leavingStates_[i]->shape.get()); });
    leaving_.clear();
    leavingStates_.clear();
}

bool Membership::InWorld(const ColliderState& cs) {
    return cs.object && !cs.pending;
}

void Membership::DropPending(ColliderState& cs) {
    // Swap and pop: the list is shuffled before it joins anyway.
    const std::size_t at = cs.pendingIndex;
    pendingAdd_[at] = pendingAdd_.back();
    pendingAdd_[at]->pendingIndex = at;
    pendingAdd_.pop_back();
    cs.pending = false;
}

void Membership::JoinPending() {
    if (pendingAdd_.empty()) {
        return;
    }
    // A batch of static objects as large as the fixed set (a scene loading) builds the set
    // anew, in the order they were made: their Bullet data then lies in the order the scene's
    // later passes over them walk it.
    std::size_t statics = 0;
    for (const ColliderState* cs : pendingAdd_) {
        statics += cs->body ? 0 : 1;
    }
    const bool bulk = IsBulk(statics, w_.broadphase.m_sets[1].m_leaves);
    if (!bulk) {
        std::uint32_t seed = 0x9E3779B9u;
        for (std::size_t i = pendingAdd_.size() - 1; i > 0; --i) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            std::swap(pendingAdd_[i], pendingAdd_[seed % (i + 1)]);
        }
    }
    bulkObjects_.clear();
    bool fixedGrew = false;
    for (ColliderState* cs : pendingAdd_) {
        cs->pending = false;
        if (bulk && !cs->body) {
            bulkObjects_.push_back(cs->object.get());
            continue;
        }
        AddToBullet(*cs);
        fixedGrew = fixedGrew || !cs->body;
    }
    pendingAdd_.clear();
    if (fixedGrew) {
        w_.broadphase.m_fixedleft = w_.broadphase.m_sets[1].m_leaves;  // as Bullet's own move: re-optimise it
    }
    if (bulk) {
        JoinFixedSet(w_.broadphase, bulkObjects_, w_.fixedScratch);
        bulkObjects_.clear();
    }
}

}  // namespace canopy::detail

#include "platform/physics/bullet/dynamics_world.h"

namespace canopy::detail {

void DynamicsWorld::createPredictiveContacts(btScalar timeStep) {
    // Bullet's pass makes contacts only for a body with a motion threshold, and releases the ones
    // it made the step before; with neither, all that is left of it is each body's hit fraction.
    bool needed = m_predictiveManifolds.size() > 0;
    for (int i = 0; i < m_nonStaticRigidBodies.size() && !needed; ++i) {
        needed = m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != btScalar(0);
    }
    if (needed) {
        btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
        return;
    }
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
        m_nonStaticRigidBodies[i]->setHitFraction(btScalar(1));
    }
}

}  // namespace canopy::detail

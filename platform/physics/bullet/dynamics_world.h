#pragma once
// DynamicsWorld: Bullet's discrete dynamics world, less one pass of each step that none of our
// bodies needs. Before it integrates, Bullet predicts every moving body's next pose to find the
// fast ones that want predictive (continuous) contacts; our bodies set no motion threshold, so the
// prediction is thrown away. The pass runs as Bullet's own as soon as a body does set one.

#include <btBulletDynamicsCommon.h>

namespace canopy::detail {

class DynamicsWorld final : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void createPredictiveContacts(btScalar timeStep) override;
};

}  // namespace canopy::detail

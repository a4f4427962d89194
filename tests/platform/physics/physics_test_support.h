#pragma once
// Shared pieces of the physics tests: a probe that records contact messages, and world builders.

#include <string>
#include <vector>

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"
#include "platform/core/time.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/engine_fixture.h"

namespace canopy::testing {

// Records every contact message as "<Message>:<other object's name>".
class ContactProbe : public Behaviour {
public:
    std::vector<std::string> messages;
    std::vector<Collision> collisions;  // copies of the records handed over, in order

    void OnTriggerEnter(Collider& other) override { Add("TriggerEnter", other); }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override { AddCollision("CollisionEnter", c); }
    void OnCollisionStay(const Collision& c) override { AddCollision("CollisionStay", c); }
    void OnCollisionExit(const Collision& c) override { AddCollision("CollisionExit", c); }

    [[nodiscard]] int Count(const std::string& message) const {
        int n = 0;
        for (const auto& m : messages) {
            if (m.rfind(message + ":", 0) == 0) {
                ++n;
            }
        }
        return n;
    }
    // The messages with consecutive repeats folded into one, e.g. Enter, Stay, Exit.
    [[nodiscard]] std::vector<std::string> Folded() const {
        std::vector<std::string> out;
        for (const auto& m : messages) {
            if (out.empty() || out.back() != m) {
                out.push_back(m);
            }
        }
        return out;
    }

private:
    void Add(const char* kind, Collider& other) {
        messages.push_back(std::string(kind) + ":" + other.name());
    }
    void AddCollision(const char* kind, const Collision& c) {
        messages.push_back(std::string(kind) + ":" + (c.collider() ? c.collider()->name() : "?"));
        collisions.push_back(c);
    }
};

class PhysicsFixture : public EngineFixture {
protected:
    static constexpr double kStep = 0.02;

    // One frame that runs exactly one physics step.
    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            Frame(kStep);
        }
    }

    static BoxCollider& Box(const std::string& name, Vector3 position, Vector3 size) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        BoxCollider& box = o.AddComponent<BoxCollider>();
        box.SetSize(size);
        return box;
    }

    // The top face of this floor is the plane y = 0.
    static BoxCollider& Floor() { return Box("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f}); }

    static Rigidbody& Ball(const std::string& name, Vector3 position, float radius = 0.5f) {
        SceneObject& o = SceneObject::Create(name);
        o.transform().SetPosition(position);
        o.AddComponent<SphereCollider>().SetRadius(radius);
        return o.AddComponent<Rigidbody>();
    }
};

}  // namespace canopy::testing

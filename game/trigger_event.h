#pragma once
// TriggerEvent: a trigger volume that passes on the colliders of chosen layers entering, staying in
// and leaving it. Obstacle zones, the finish line and tutorial steps are built from it.

#include <cstddef>
#include <memory>
#include <utility>

#include "platform/content/persistent_event.h"
#include "platform/content/serializable.h"
#include "platform/core/behaviour.h"
#include "platform/core/event.h"
#include "platform/core/layers.h"
#include "platform/core/ref.h"
#include "platform/math/color.h"
#include "platform/physics/collider.h"

class TriggerEvent : public canopy::Behaviour {
public:
    CANOPY_SERIALIZABLE(TriggerEvent);
    using ColliderEvent = canopy::Event<canopy::Collider&>;

    canopy::LayerMask layerMask;                  // editor: the layers the volume reacts to
    canopy::Color color{0.0f, 1.0f, 0.0f, 1.0f};  // editor: how a scene view draws the volume
    canopy::PersistentEvent onTrigger;            // editor: raised after each accepted entry

    [[nodiscard]] canopy::LayerMask TriggerWithLayers() const { return layerMask; }
    void SetTriggerWithLayers(canopy::LayerMask mask) { layerMask = mask; }

    // Listeners by member function (removable by the same pair) or by callable (by token). The
    // event is made with its first listener.
    template <class T, class C>
    void AddOnTriggerEnterListener(T* object, void (C::*method)(canopy::Collider&)) {
        Make(_onTriggerEnter).Add(static_cast<C*>(object), method);
    }
    template <class T, class C>
    void AddOnTriggerStayListener(T* object, void (C::*method)(canopy::Collider&)) {
        Make(_onTriggerStay).Add(static_cast<C*>(object), method);
    }
    template <class T, class C>
    void AddOnTriggerExitListener(T* object, void (C::*method)(canopy::Collider&)) {
        Make(_onTriggerExit).Add(static_cast<C*>(object), method);
    }
    canopy::ListenerToken AddOnTriggerEnterListener(ColliderEvent::Function fn) {
        return Make(_onTriggerEnter).Add(std::move(fn));
    }
    template <class T, class C>
    void RemoveTriggerEnterListener(T* object, void (C::*method)(canopy::Collider&)) {
        if (_onTriggerEnter) {
            _onTriggerEnter->Remove(static_cast<C*>(object), method);
        }
    }
    template <class T, class C>
    void RemoveTriggerStayListener(T* object, void (C::*method)(canopy::Collider&)) {
        if (_onTriggerStay) {
            _onTriggerStay->Remove(static_cast<C*>(object), method);
        }
    }
    template <class T, class C>
    void RemoveTriggerExitListener(T* object, void (C::*method)(canopy::Collider&)) {
        if (_onTriggerExit) {
            _onTriggerExit->Remove(static_cast<C*>(object), method);
        }
    }
    void RemoveTriggerEnterListener(canopy::ListenerToken token) {
        if (_onTriggerEnter) {
            _onTriggerEnter->Remove(token);
        }
    }

    [[nodiscard]] canopy::Collider* VolumeCollider() const { return _collider.Get(); }
    [[nodiscard]] std::size_t EnterListenerCount() const {
        return _onTriggerEnter ? _onTriggerEnter->count() : 0;
    }

    // Subclasses extend creation and call this first.
    void Awake() override;
    void OnTriggerEnter(canopy::Collider& other) override;
    void OnTriggerStay(canopy::Collider& other) override;
    void OnTriggerExit(canopy::Collider& other) override;

private:
    [[nodiscard]] bool Accepts(const canopy::Collider& other) const;
    static ColliderEvent& Make(std::unique_ptr<ColliderEvent>& event) {
        if (!event) {
            event = std::make_unique<ColliderEvent>();
        }
        return *event;
    }

    canopy::Ref<canopy::Collider> _collider;
    std::unique_ptr<ColliderEvent> _onTriggerEnter;
    std::unique_ptr<ColliderEvent> _onTriggerStay;
    std::unique_ptr<ColliderEvent> _onTriggerExit;
};

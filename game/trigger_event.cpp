/*
 * Filters a collider's trigger callbacks by layer and passes the accepted ones to listeners. Each
 * of the three code events exists only once a listener was added, so every handler checks for null
 * first.
 */
#include "game/trigger_event.h"

#include "platform/content/type_registry.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

void TriggerEvent::Awake() {
    _collider = GetComponent<canopy::Collider>();
    if (!_collider) {
        canopy::Log::Error("TriggerEvent on '{}' has no collider on its object: it will never trigger",
                           name());
        return;
    }
    // Set here so that the volume reports overlaps instead of blocking, whatever the content
    // chose.
    _collider->SetIsTrigger(true);
}

bool TriggerEvent::Accepts(const canopy::Collider& other) const {
    return layerMask.Contains(other.sceneObject().layer());
}

void TriggerEvent::OnTriggerEnter(canopy::Collider& other) {
    if (!Accepts(other)) {
        return;
    }
    if (_onTriggerEnter) {
        _onTriggerEnter->Invoke(other);
    }
    // Code listeners have already run when the editor's event is raised.
    onTrigger.Invoke();
}

void TriggerEvent::OnTriggerStay(canopy::Collider& other) {
    if (Accepts(other) && _onTriggerStay) {
        _onTriggerStay->Invoke(other);
    }
}

void TriggerEvent::OnTriggerExit(canopy::Collider& other) {
    if (Accepts(other) && _onTriggerExit) {
        _onTriggerExit->Invoke(other);
    }
}

CANOPY_REGISTER_TYPE(TriggerEvent, "TriggerEvent") {
    type.Field("layerMask", &TriggerEvent::layerMask)
        .Field("color", &TriggerEvent::color)
        .Field("onTrigger", &TriggerEvent::onTrigger);
}

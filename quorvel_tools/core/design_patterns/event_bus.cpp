/*
 * Keeps the hub behind EventBus::Get and adds an event object when its class is first requested.
 */
#include "quorvel_tools/core/design_patterns/event_bus.h"

#include "platform/core/log.h"

namespace QuorvelTools::Core::DesignPatterns {

EventBus::EventBusHub& EventBus::eventBusHub() {
    // Constructed on the first call, so static initializers elsewhere can already use it.
    static EventBusHub hub;
    return hub;
}

Helpers::BaseEventBusAction& EventBus::EventBusHub::Bind(std::type_index eventBusActionType,
                                                         const std::string& fullName, Factory make) {
    if (const auto it = eventBusActions.find(eventBusActionType); it != eventBusActions.end()) {
        canopy::Log::Error("EventBusAction already registered for type {}", fullName);
        return *it->second;
    }
    // The map holds a pointer, so the returned reference survives later rehashing.
    return *eventBusActions.emplace(eventBusActionType, make()).first->second;
}

}  // namespace QuorvelTools::Core::DesignPatterns

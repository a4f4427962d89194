#pragma once

namespace QuorvelTools::Core::DesignPatterns::Helpers {

/// The common base of every event object of the event bus.
class BaseEventBusAction {
public:
    virtual ~BaseEventBusAction() = default;
    BaseEventBusAction(const BaseEventBusAction&) = delete;  // one object per event class
    BaseEventBusAction& operator=(const BaseEventBusAction&) = delete;

protected:
    BaseEventBusAction() = default;
};

}  // namespace QuorvelTools::Core::DesignPatterns::Helpers

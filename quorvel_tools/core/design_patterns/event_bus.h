#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "platform/core/event.h"
#include "quorvel_tools/core/design_patterns/helpers/base_event_bus_action.h"
#include "quorvel_tools/core/design_patterns/helpers/type_name.h"

namespace QuorvelTools::Core::DesignPatterns {

/// The event bus: parts of the game signal each other without references. Every kind of event is
/// its own class, and the bus holds exactly one object per class, made on first request and kept
/// for the whole run:
///
/// @code
///   class OnFinish : public EventBus::EventBusAction<> {};        // no argument
///   class OnScore : public EventBus::EventBusAction<int> {};      // one argument
///   EventBus::Get<OnFinish>().AddListener(this, &Level::Finished);
///   EventBus::Get<OnScore>().Invoke(10);
/// @endcode
///
/// EventBusAction<> and EventBusAction<T> are one template so that both read as the same name.
/// Listeners of destroyed objects should remove themselves; a member function of a destroyed engine
/// object is skipped rather than called.
class EventBus {
public:
    EventBus() = delete;  // never instantiated

    /// The base of an event class: derive one from EventBusAction<> or EventBusAction<Argument> and
    /// reach its one object through EventBus::Get.
    template <class... T>
    requires(sizeof...(T) <= 1) class EventBusAction : public Helpers::BaseEventBusAction {
    public:
        /// What a listener is: a callable taking the event's argument, if any.
        using Handler = typename canopy::Event<T...>::Function;

        /// The same handler may be added more than once; it is then called once per addition.
        /// An empty handler adds nothing. The token removes a lambda again.
        ///@{
        canopy::ListenerToken AddListener(Handler handler) { return callback.Add(std::move(handler)); }
        template <class F>
        requires std::is_same_v<F, void(T...)>
        void AddListener(F* handler) { callback.Add(handler); }
        template <class O>
        void AddListener(O* object, void (O::*method)(T...)) {
            callback.Add(object, method);
        }
        ///@}

        /// Each removes the last occurrence; an unknown handler changes nothing.
        ///@{
        void RemoveListener(canopy::ListenerToken token) { callback.Remove(token); }
        template <class F>
        requires std::is_same_v<F, void(T...)>
        void RemoveListener(F* handler) { callback.Remove(handler); }
        template <class O>
        void RemoveListener(O* object, void (O::*method)(T...)) {
            callback.Remove(object, method);
        }
        ///@}
        /// Removes every listener.
        void RemoveAllListener() { callback.Clear(); }

        /// The number of listeners, repeats counted.
        [[nodiscard]] std::size_t ListenerCount() const { return callback.count(); }

        /// Calls the listeners in the order added, over the list as it stood when the call began.
        template <class... A>
        requires(sizeof...(A) == sizeof...(T)) void Invoke(A&&... argument) const {
            callback.Invoke(std::forward<A>(argument)...);
        }

    protected:
        EventBusAction() = default;

    private:
        canopy::Event<T...> callback;
    };

    /// Holds one object of each event class, made on first use; EventBus::Get goes through one shared hub.
    class EventBusHub {
    public:
        EventBusHub() = default;
        EventBusHub(const EventBusHub&) = delete;
        EventBusHub& operator=(const EventBusHub&) = delete;

        /// The one event object of that class, made on first use.
        template <class EventBusActionType>
        [[nodiscard]] EventBusActionType& Get() {
            static_assert(std::is_base_of_v<Helpers::BaseEventBusAction, EventBusActionType>,
                          "an event class derives from EventBus::EventBusAction");
            const auto it = eventBusActions.find(std::type_index(typeid(EventBusActionType)));
            if (it != eventBusActions.end()) {
                return static_cast<EventBusActionType&>(*it->second);
            }
            return static_cast<EventBusActionType&>(Bind<EventBusActionType>());
        }

    private:
        using Factory = std::unique_ptr<Helpers::BaseEventBusAction> (*)();

        template <class EventBusActionType>
        Helpers::BaseEventBusAction& Bind() {
            static_assert(std::is_default_constructible_v<EventBusActionType> &&
                              !std::is_abstract_v<EventBusActionType>,
                          "an event class is concrete and made without arguments");
            return Bind(
                std::type_index(typeid(EventBusActionType)), Helpers::FullClassName<EventBusActionType>(),
                [] { return std::unique_ptr<Helpers::BaseEventBusAction>(new EventBusActionType()); });
        }
        Helpers::BaseEventBusAction& Bind(std::type_index eventBusActionType, const std::string& fullName,
                                          Factory make);

        std::unordered_map<std::type_index, std::unique_ptr<Helpers::BaseEventBusAction>> eventBusActions;
    };

    /// The one event object of that class.
    template <class EventBusActionType>
    [[nodiscard]] static EventBusActionType& Get() {
        return eventBusHub().Get<EventBusActionType>();
    }

private:
    static EventBusHub& eventBusHub();
};

}  // namespace QuorvelTools::Core::DesignPatterns

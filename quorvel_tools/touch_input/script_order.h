#pragma once

#include <concepts>
#include <cstdint>

namespace QuorvelTools::TouchInput {

/// Marks a component class with the engine execution order its handlers run at (lower
/// first; unmarked classes run at 0). C++ has no attributes that code can read, so the mark is a
/// static member that QUORVEL_SCRIPT_ORDER declares together with the engine's ExecutionOrder()
/// override, in the manner of the library's ScriptExecutionOrderAttribute; a derived class inherits
/// both.
///
/// @code
///   class Tracker : public canopy::Behaviour {
///   public:
///       QUORVEL_SCRIPT_ORDER(-50)
///   };
///   static_assert(ScriptOrderOf<Tracker>() == -50);
/// @endcode
///
/// TouchInputHandler carries it, so that it reads the frame's touches ahead of their readers.
class ScriptOrder {
public:
    /// The order, lower first; unmarked classes run at 0.
    ///@{
    constexpr explicit ScriptOrder(std::int32_t order_) : order(order_) {}
    std::int32_t order;
    ///@}
};

template <class T>
concept HasScriptOrder = requires {
    { T::scriptOrder } -> std::convertible_to<ScriptOrder>;
};

/// The class's own or inherited order; 0, the engine's default, without the mark.
template <class T>
[[nodiscard]] constexpr std::int32_t ScriptOrderOf() {
    if constexpr (HasScriptOrder<T>) {
        return T::scriptOrder.order;
    } else {
        return 0;
    }
}

}  // namespace QuorvelTools::TouchInput

// Put in the public section of a component class.
#define QUORVEL_SCRIPT_ORDER(value)                                              \
    static constexpr ::QuorvelTools::TouchInput::ScriptOrder scriptOrder{value}; \
    [[nodiscard]] int ExecutionOrder() const override {                          \
        return scriptOrder.order;                                                \
    }

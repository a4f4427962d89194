#pragma once

#include <concepts>

namespace QuorvelTools::Core::Attributes {

/// The execution order of a component class, as a queryable class trait that also sets the engine's
/// order. C++ has no attributes that code can read, so the attribute is a static member that
/// QUORVEL_SCRIPT_EXECUTION_ORDER declares together with the engine's ExecutionOrder() override:
/// one line, one number, and a derived class inherits both, as a class attribute is inherited.
///
/// This lives with the build helpers because the attributes are part of the same small set of
/// build-time markers; its namespace is the one the library gives its attributes.
class ScriptExecutionOrderAttribute {
public:
    /// The order, lower first; the engine's default is 0.
    ///@{
    constexpr explicit ScriptExecutionOrderAttribute(int executionOrder) : executionOrder_(executionOrder) {}
    [[nodiscard]] constexpr int ExecutionOrder() const { return executionOrder_; }
    ///@}

private:
    int executionOrder_;
};

template <class T>
concept HasScriptExecutionOrder = requires {
    { T::scriptExecutionOrderAttribute } -> std::convertible_to<ScriptExecutionOrderAttribute>;
};

/// The class's own or inherited order; 0, the engine's default, without the attribute.
template <class T>
[[nodiscard]] constexpr int ExecutionOrderOf() {
    if constexpr (HasScriptExecutionOrder<T>) {
        return T::scriptExecutionOrderAttribute.ExecutionOrder();
    } else {
        return 0;
    }
}

}  // namespace QuorvelTools::Core::Attributes

// Put in the public section of a component class.
#define QUORVEL_SCRIPT_EXECUTION_ORDER(order)                                        \
    static constexpr ::QuorvelTools::Core::Attributes::ScriptExecutionOrderAttribute \
        scriptExecutionOrderAttribute{order};                                        \
    [[nodiscard]] int ExecutionOrder() const override {                              \
        return scriptExecutionOrderAttribute.ExecutionOrder();                       \
    }

/*
 * Lets callers wait for an element's start: work handed over before Initialize is queued in
 * OnInitialize, later work runs at once.
 */
#include "quorvel_tools/core/design_patterns/datastores/element.h"

#include "quorvel_tools/core/design_patterns/datastores/new_guid.h"

namespace QuorvelTools::Core::DesignPatterns::Datastores {

Element::Element() : guid(NewGuid()) {}

Element::Element(const Element& other) : DataAssetOf(other), guid(other.guid), _name(other._name) {}

Element& Element::operator=(const Element& other) {
    if (this != &other) {
        DataAssetOf::operator=(other);
        guid = other.guid;
        _name = other._name;
    }
    return *this;
}

void Element::Initialize() {
    // Set before the waiting callers run, so one that calls AfterInitialization from inside its
    // callback runs at once instead of being queued.
    initialized = true;
    OnInitialize.InvokeOnce();
}

void Element::AfterInitialization(std::function<void()> _OnInitialize) {
    if (!_OnInitialize) {
        return;
    }
    if (initialized) {
        _OnInitialize();
    } else {
        OnInitialize.Add(std::move(_OnInitialize));
    }
}

}  // namespace QuorvelTools::Core::DesignPatterns::Datastores

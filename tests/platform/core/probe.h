#pragma once
// A behaviour that writes every lifecycle message it receives into a shared journal, for tests of
// message order.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/behaviour.h"

namespace canopy::testing {

using Journal = std::vector<std::string>;

class Probe : public Behaviour {
public:
    Probe() = default;
    Probe(Journal* journal, std::string label, int order = 0)
        : journal_(journal), label_(std::move(label)), order_(order) {}

    int ExecutionOrder() const override { return order_; }

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (onUpdate) {
            // A copy, so that the callback may replace itself.
            auto f = onUpdate;
            f();
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override { Note("FixedUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    std::function<void()> onUpdate;

private:
    void Note(const char* what) {
        if (journal_) {
            journal_->push_back(label_ + "." + what);
        }
    }
    Journal* journal_ = nullptr;
    std::string label_;
    int order_ = 0;
};

}  // namespace canopy::testing

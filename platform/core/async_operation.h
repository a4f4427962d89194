#pragma once
// The progress of an asynchronous engine operation (scene loads and unloads), reported across frames.

#include "platform/core/event.h"

namespace canopy {

class AsyncOperation {
public:
    // 0..1. Scene loads stop at 0.9 while activation is held back.
    [[nodiscard]] float progress() const { return progress_; }
    [[nodiscard]] bool isDone() const { return done_; }
    // False when the operation ended without doing its work (a scene that failed to build).
    [[nodiscard]] bool succeeded() const { return succeeded_; }
    [[nodiscard]] bool allowSceneActivation() const { return allowActivation_; }
    void SetAllowSceneActivation(bool allow) { allowActivation_ = allow; }

    // Called once, when the operation is done.
    Event<AsyncOperation&> completed;

    // For the engine: report progress and completion.
    void SetProgress(float p) { progress_ = p; }
    void Finish(bool succeeded) {
        progress_ = 1.0f;
        done_ = true;
        succeeded_ = succeeded;
        completed.InvokeOnce(*this);
    }

private:
    float progress_ = 0.0f;
    bool done_ = false;
    bool succeeded_ = false;
    bool allowActivation_ = true;
};

}  // namespace canopy

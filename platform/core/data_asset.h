#pragma once
// DataAsset: a named block of tuning data edited as content and shared read-only at run time.
// Code that needs to change one works on a run-time copy (Instantiate).

#include <memory>

#include "platform/core/object.h"

namespace canopy {

class DataAsset : public Object {
public:
    using Object::Object;
    // A deep copy with its own identity.
    [[nodiscard]] virtual std::unique_ptr<DataAsset> Clone() const = 0;
};

// Implements Clone through the derived class's copy constructor:
//   class Shake : public DataAssetOf<Shake> { ... };
//   class LoopSequence : public DataAssetOf<LoopSequence, LevelSequence> { ... };
template <class Derived, class Base = DataAsset>
class DataAssetOf : public Base {
public:
    using Base::Base;
    [[nodiscard]] std::unique_ptr<DataAsset> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
};

// A run-time copy of a data asset, owned by the caller.
template <class T>
[[nodiscard]] std::unique_ptr<T> Instantiate(const T& asset) {
    std::unique_ptr<DataAsset> copy = asset.Clone();
    return std::unique_ptr<T>(static_cast<T*>(copy.release()));
}

}  // namespace canopy

#pragma once
// A fixture that restores the engine's global generator after the test, so that tests which seed
// it do not change the draws that later tests see.

#include <gtest/gtest.h>

#include "platform/math/random.h"

namespace QuorvelTools::Core::Extensions::testing {

class SavedGlobalRandom : public ::testing::Test {
protected:
    SavedGlobalRandom() : saved_(canopy::Random::state()) {}
    ~SavedGlobalRandom() override { canopy::Random::SetState(saved_); }

private:
    canopy::Random::State saved_;
};

}  // namespace QuorvelTools::Core::Extensions::testing

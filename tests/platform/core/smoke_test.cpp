/*
 * Passes once the included engine headers compile and the test program links.
 */
#include <gtest/gtest.h>

#include "platform/core/scene_object.h"
#include "tests/support/engine_fixture.h"

TEST(Smoke, Builds) { SUCCEED(); }

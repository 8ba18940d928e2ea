/*
 * Gives the ui tests one check for refused arguments and one for vectors within a tolerance.
 */
#pragma once
// Small helpers shared by the ui tests.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Errors.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace ui_test {

// Passes only if the call throws ArgumentError for the named argument. A normal return reaches
// ADD_FAILURE, which lets the test go on; an exception of another type is not caught here and
// leaves the helper.
template <class F>
void ExpectArgumentError(F&& call, const std::string& argument) {
    try {
        call();
        ADD_FAILURE() << "expected ArgumentError(\"" << argument << "\")";
    } catch (const engine::ArgumentError& e) {
        EXPECT_EQ(e.ArgumentName(), argument);
    }
}

inline void ExpectNear(engine::Vector3 actual, engine::Vector3 expected, float tolerance, const std::string& where = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << where;
}

inline void ExpectNear(engine::Vector2 actual, engine::Vector2 expected, float tolerance, const std::string& where = {}) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << where;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << where;
}

}  // namespace ui_test

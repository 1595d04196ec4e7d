// Value preservation checks shared by the property tests: the value of an
// expression at a few fixed points before a pass, compared with its value
// after.
#pragma once

#include <string>

#include "support/eval.h"
#include "support/expr_text.h"

constexpr int VALUE_POINTS = 3;

// The value of an expression at points 1 to VALUE_POINTS, with the largest
// magnitude met on the way to each (rounding grows with it).
struct value_snapshot {
    cvalue at[VALUE_POINTS];
    double largest[VALUE_POINTS];
};

value_snapshot snapshot_values(const test_expr& e);

// Compares e with before at every point where before is defined and moderate
// in size. Adds a test failure naming text for the first point that differs
// and returns false; true when all agree.
bool expect_same_value(const value_snapshot& before, const test_expr& e, const std::string& text);

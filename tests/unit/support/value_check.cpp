// Value preservation checks shared by the property tests.
#include "support/value_check.h"

#include <gtest/gtest.h>

#include <cmath>

value_snapshot snapshot_values(const test_expr& e) {
    value_snapshot v{};
    for (int p = 0; p < VALUE_POINTS; p++) {
        // Points use seeds 1 to VALUE_POINTS, each with its own largest magnitude.
        v.at[p] = eval_tokens(e.t, e.n, eval_point{static_cast<uint64_t>(p + 1)}, &v.largest[p]);
    }
    return v;
}

bool expect_same_value(const value_snapshot& before, const test_expr& e, const std::string& text) {
    const value_snapshot after = snapshot_values(e);
    for (int p = 0; p < VALUE_POINTS; p++) {
        // Points undefined before the pass, or whose intermediate values passed 1e12, are skipped,
        // since rounding there can exceed the tolerance.
        if (!is_finite_value(before.at[p]) || before.largest[p] > 1e12) continue;
        // The tolerance grows with the larger of the two runs' biggest intermediate magnitudes.
        const double scale = std::fmax(before.largest[p], after.largest[p]);
        if (values_agree(before.at[p], after.at[p], scale)) continue;
        ADD_FAILURE() << text << "\n  became " << expr_to_string(e) << "\n  at point " << p + 1
                      << ": " << before.at[p] << " vs " << after.at[p];
        // Only the first differing point is reported.
        return false;
    }
    return true;
}

// real and imaginary: the two parts of a random complex right side add up to
// the original, and the real part holds no imaginary value.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "support/eval.h"
#include "support/expr_text.h"
#include "support/session.h"

namespace {

// Value of the right side of space at point p.
cvalue right_side_value(int space, const eval_point& p) {
    return eval_tokens(eq_right[space], eq_right_len[space], p);
}

}  // namespace

class complex_parts_test : public engine_test {};

TEST_F(complex_parts_test, RealPlusImaginaryIsTheOriginal) {
    std::mt19937 rng(7);
    const expr_options options{.depth = 2,
                               .signs = false,
                               .named_constants = false,
                               .factorials = false,
                               .power_weight = 1};
    int split = 0;
    for (int round = 0; round < 60; round++) {
        reset_test_state();
        const std::string f = random_expression(rng, options) + "+i#*" +
                              random_expression(rng, options) + "+" +
                              random_expression(rng, options);
        run_session("y=" + f + "\n");
        cvalue original[4];
        for (uint64_t seed = 1; seed <= 3; seed++) original[seed] = right_side_value(0, {seed});
        const std::string out = run_session("real 1\nimaginary 1\n");
        // Spaces 2 and 3 hold the parts only when both kinds of term were found.
        if (eq_left_len[1] == 0 || eq_left_len[2] == 0) continue;
        split++;
        for (uint64_t seed = 1; seed <= 3; seed++) {
            const cvalue whole = original[seed];
            if (!is_finite_value(whole) || std::abs(whole) > 1e6) continue;
            const cvalue real_part = right_side_value(1, {seed});
            const cvalue imaginary_part = right_side_value(2, {seed});
            EXPECT_TRUE(values_agree(real_part + imaginary_part, whole, std::abs(whole)))
                << f << " at seed " << seed << "\n"
                << out;
            EXPECT_NEAR(real_part.imag(), 0.0, 1e-7 * (1 + std::abs(whole))) << f << "\n" << out;
        }
    }
    EXPECT_GT(split, 30);
}

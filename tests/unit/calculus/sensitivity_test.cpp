// sensitivity: for a product of powers the solved percent change must equal
// the exact change the scaling implies, checked numerically.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "support/eval.h"
#include "support/expr_text.h"
#include "support/session.h"

namespace {

// Runs the sensitivity command on y=a*x^m*b^k for three pairs of exponents, including negative and
// fractional ones. It checks that the left side becomes y's percent-change variable. At three
// evaluation points it compares the solved right side with the exact percent change. Each
// percent-change value is read by ORing VAR_PERCENT_CHANGE into the letter's code.
cvalue percent_change_of(char letter, const eval_point& p) {
    return variable_value(letter | VAR_PERCENT_CHANGE, p);
}

}  // namespace

class sensitivity_test : public engine_test {};

// y = a*x^m*b^k: y changes by the factor (1+x%/100)^m*(1+b%/100)^k.
TEST_F(sensitivity_test, ProductOfPowersGivesTheExactCombinedChange) {
    const struct {
        const char* m;
        const char* k;
        double m_value;
        double k_value;
    } cases[] = {{"2", "3", 2, 3}, {"(-1)", "2", -1, 2}, {"0.5", "(-3)", 0.5, -3}};
    for (const auto& c : cases) {
        reset_test_state();
        const std::string equation = std::string("y=a*x^") + c.m + "*b^" + c.k;
        const std::string out = run_session(equation + "\nsensitivity x b\n");
        ASSERT_EQ(eq_left_len[current_eq], 1) << out;
        EXPECT_EQ(eq_left[current_eq][0].var_code, 'y' | VAR_PERCENT_CHANGE) << out;
        for (uint64_t seed = 1; seed <= 3; seed++) {
            const eval_point p{seed};
            const cvalue x_factor = 1.0 + percent_change_of('x', p) / 100.0;
            const cvalue b_factor = 1.0 + percent_change_of('b', p) / 100.0;
            // Example: m=2, k=3, x%=10, b%=0 gives 100*(1.1^2*1-1) = 21.
            const cvalue expected =
                100.0 * (std::pow(x_factor, c.m_value) * std::pow(b_factor, c.k_value) - 1.0);
            const cvalue got = eval_tokens(eq_right[current_eq], eq_right_len[current_eq], p);
            EXPECT_TRUE(values_agree(got, expected))
                << equation << " at seed " << seed << ": " << out;
        }
    }
}

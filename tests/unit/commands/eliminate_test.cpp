// eliminate: the tutorial's three linear equations end solved one variable at
// a time, and the values found satisfy all three equations.
#include <gtest/gtest.h>

#include <string>

#include "support/eval.h"
#include "support/expr_text.h"
#include "support/session.h"

namespace {

const char* const system_rows[] = {"a0*x+a1*y+a2*z", "a3*x+a4*y+a5*z", "a6*x+a7*y+a8*z"};
const char* const right_sides[] = {"b1", "b2", "b3"};

// Copy of e with each variable named in codes replaced by its value.
test_expr with_values(const token* e, int n, const int32_t* codes, const double* values,
                      int count) {
    test_expr out;
    block_move(out.t, e, n);
    out.n = n;
    for (int k = 0; k < count; k++) {
        const token value = make_constant(values[k], 1);
        substitute_var(out.t, out.n, codes[k], &value, 1);
    }
    return out;
}

double value_of(const test_expr& e, const eval_point& p) {
    return eval_tokens(e.t, e.n, p).real();
}

}  // namespace

class eliminate_test : public engine_test {};

TEST_F(eliminate_test, TutorialSystemIsSolvedByBackSubstitution) {
    std::string input;
    for (int k = 0; k < 3; k++) input += std::string(right_sides[k]) + "=" + system_rows[k] + "\n";
    input += "#2\neliminate x using 1\n#3\neliminate x using 1\neliminate y using 2\nz\n";
    const std::string out = run_session(input);
    const int32_t x = 'x', y = 'y', z = 'z';
    for (int space = 0; space < 3; space++) {
        ASSERT_EQ(eq_left_len[space], 1) << out;
        EXPECT_EQ(eq_left[space][0].var_code, x + space) << out;
    }
    for (uint64_t seed = 1; seed <= 4; seed++) {
        const eval_point p{seed};
        // z from equation 3, then y from 2 and x from 1, each with the
        // values already found put in.
        const int32_t solved[] = {z, y, x};
        double values[3];
        for (int k = 0; k < 3; k++) {
            const int space = 2 - k;
            values[k] =
                value_of(with_values(eq_right[space], eq_right_len[space], solved, values, k), p);
        }
        for (int k = 0; k < 3; k++) {
            const test_expr row = parse_text(system_rows[k]);
            const double lhs = value_of(with_values(row.t, row.n, solved, values, 3), p);
            const double rhs = value_of(parse_text(right_sides[k]), p);
            EXPECT_TRUE(values_agree(lhs, rhs)) << "equation " << k + 1 << " at seed " << seed;
        }
    }
}

// The quadratic formula on 0 = P in work_a = work_b: what it accepts, what it
// refuses and what it leaves behind.
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "simplify/simplify.h"
#include "solve/solve.h"
#include "support/expr_text.h"

namespace {

// A plain variable's code is its letter, as in make_variable('x', 1); every test here solves for
// this one.
constexpr int32_t X = 'x';

// quadratic_formula works on the global work_a and work_b, so this fixture writes the equation 0 =
// P directly into them.
class QuadraticTest : public engine_test {
   protected:
    // Sets work_a = 0 and work_b = P (levels normalized).
    static void set_zero_equation(const char* p) {
        const test_expr e = parse_text(p);
        // The left side is a single constant 0 at level 1, which the refusal tests expect to find
        // unchanged.
        work_a[0] = make_constant(0.0, 1);
        work_a_len = 1;
        block_move(work_b, e.t, e.n);
        work_b_len = e.n;
        organize(work_b, work_b_len);
    }
};

TEST_F(QuadraticTest, AppliesTheFormulaAndNamesTheKind) {
    const struct {
        const char* p;
        const char* x;
        const char* said;
    } cases[] = {
        {"x^2+3*x+2", "x", "Equation was quadratic.\n"},
        {"a*x^2-b*x", "x", "Equation was quadratic.\n"},
        {"x^4+x^2-1", "x^2", "Equation was biquadratic.\n"},
        {"x^6+x^3+1", "x^3", "Equation was quasi-quadratic.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        reset_test_state();
        set_zero_equation(c.p);
        int result = -1;
        const std::string out = capture_output([&] { result = quadratic_formula(X); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(out, c.said);
        // work_a ends up holding the power that was solved for: x, or x^2 for x^4+x^2-1, or x^3
        // for x^6+x^3+1.
        EXPECT_EQ(expr_to_string(work_a, work_a_len), c.x);
        EXPECT_FALSE(has_var(work_b, work_b_len, X)) << expr_to_string(work_b, work_b_len);
        // VB_SIGN plus 2 units is sign1, the first fresh sign variable after the state is reset.
        EXPECT_TRUE(has_var(work_b, work_b_len, VB_SIGN + 2 * VAR_SUBSCRIPT_UNIT));
        EXPECT_TRUE(is_valid_expression(work_b, work_b_len));
    }
}

// The coefficients' signs come from the operators in front of the a- and
// b-terms; c is whatever else the sum holds (nothing: c = 0).
TEST_F(QuadraticTest, BuildsTheFormulaFromTheSignedCoefficients) {
    // Worked example: x^2+3*x+2 has a=1, b=3 and c=2, so the roots are (-3 ± (9-8)^0.5)/2, which
    // is -1.5 + 0.5*sign1. In 3-x^2*a*y-x*b the coefficients are -a*y, -b and 3, so the
    // discriminant is b^2+12*a*y. In x^4+x^2-1, solving for x^2 gives (-1 ± 5^0.5)/2.
    const struct {
        const char* p;
        const char* x;
        const char* formula;
    } cases[] = {
        {"x^2+3*x+2", "x", "(0.5*sign1)-1.5"},
        {"x^2+x", "x", "0.5*(sign1-1)"},
        {"c-x*b+a*x^2", "x", "0.5*(((((b^2)-(4*a*c))^0.5)*sign1)+b)/a"},
        {"3-x^2*a*y-x*b", "x", "-0.5*(b+((((b^2)+(12*a*y))^0.5)*sign1))/y/a"},
        {"x^4+x^2-1", "x^2", "(1.1180339887499*sign1)-0.5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.p);
        reset_test_state();
        set_zero_equation(c.p);
        int result = -1;
        capture_output([&] { result = quadratic_formula(X); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(expr_to_string(work_a, work_a_len), c.x);
        EXPECT_EQ(expr_to_string(work_b, work_b_len), c.formula);
    }
}

// A refusal returns 0, prints nothing and leaves work_a as the single 0.
TEST_F(QuadraticTest, RefusesSilentlyAndLeavesTheLeftSide) {
    const char* const refused[] = {
        "x^2-4",      // no linear term
        "x*y-4",      // no power of x
        "x^2+x+2^x",  // the constant coefficient holds x
        "x^2*y",      // a product, not a sum
    };
    for (const char* p : refused) {
        SCOPED_TRACE(p);
        reset_test_state();
        set_zero_equation(p);
        int result = -1;
        const std::string out = capture_output([&] { result = quadratic_formula(X); });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out, "");
        EXPECT_EQ(expr_to_string(work_a, work_a_len), "0");
    }
}

TEST_F(QuadraticTest, RefusedFormulaKeepsItsSignVariable) {
    set_zero_equation("x^2+x+2^x");
    capture_output([&] { quadratic_formula(X); });
    // The sign variable is claimed before the refusal, so sign1 stays marked as used and the next
    // fresh one is sign2.
    EXPECT_TRUE(sign_used[2]);
    int32_t code = 0;
    next_sign_var(code);
    EXPECT_EQ(code, VB_SIGN + 3 * VAR_SUBSCRIPT_UNIT);  // sign2
}

// x^2 + x + q + r + ...: c alone takes nearly the whole formula.
TEST_F(QuadraticTest, FormulaPastTheLimitAbortsBeforeEitherSideChanges) {
    set_zero_equation("x^2+x");
    // Each pass appends "+" and a new variable: q, r, s or t for i/64, with subscript i%64, so all
    // 242 are distinct. That adds 484 tokens to the 5 tokens of x^2+x.
    for (int i = 0; i < 242; i++) {
        work_b[work_b_len++] = make_operator(OP_PLUS, 1);
        work_b[work_b_len++] = make_variable('q' + i / 64 + (i % 64) * VAR_SUBSCRIPT_UNIT, 1);
    }
    const int p_len = work_b_len;
    int code = -1;
    const std::string out =
        capture_output([&] { code = abort_code_of([&] { quadratic_formula(X); }); });
    EXPECT_EQ(code, ABORT_ERROR);
    EXPECT_EQ(out, "Expression too large.\n");
    EXPECT_EQ(expr_to_string(work_a, work_a_len), "0");
    // Neither side was touched: work_b keeps its 489 tokens and work_a is still 0.
    EXPECT_EQ(work_b_len, p_len);
}

TEST_F(QuadraticTest, AnnouncesItselfAtDebugLevelOne) {
    debug_level = 1;
    set_zero_equation("x^2+3*x+2");
    const std::string out = capture_output([&] { quadratic_formula(X); });
    EXPECT_NE(out.find("Plugging equation into the quadratic formula:\n"), std::string::npos);
    // The last 24 characters are exactly "Equation was quadratic.\n", so the kind is printed last,
    // after the narration.
    EXPECT_EQ(out.substr(out.size() - 24), "Equation was quadratic.\n");
}

}  // namespace

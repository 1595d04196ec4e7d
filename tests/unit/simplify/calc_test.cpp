// calc: the six operators between two constants, the front operator it
// rewrites, and the messages and abort codes of its numeric faults.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using CalcTest = engine_test;

// Each row gives calc its inputs and what it should leave behind: front is the operator before the
// left constant, result is the value expected in left afterwards, and front_after is the front
// operator expected afterwards.
struct calc_case {
    int16_t front;  // operator in front of the left constant, 0 for none
    double left;
    int op;
    double right;
    double result;
    int16_t front_after;
};

// Per the rows, calc may flip the front operator when it folds. x - 5 + 8 becomes x + 3 with front
// turned to plus, while x - 5 + 3 keeps minus with 2. x / 4 * 2 becomes x * 0.5 because the fold
// computes 2 / 4 and the front turns to times.
TEST_F(CalcTest, EvaluatesAndRewritesTheFrontOperator) {
    const calc_case cases[] = {
        {0, 5, OP_MINUS, 7, -2, 0},              // 5 - 7: a group may open with -2
        {OP_MINUS, 5, OP_PLUS, 3, 2, OP_MINUS},  // x - 5 + 3 -> x - 2
        {OP_MINUS, 5, OP_PLUS, 8, 3, OP_PLUS},   // x - 5 + 8 -> x + 3
        {OP_PLUS, 2, OP_MINUS, 5, 3, OP_MINUS},  // x + 2 - 5 -> x - 3
        {OP_PLUS, 2, OP_PLUS, 3, 5, OP_PLUS},
        {0, 2, OP_TIMES, 3, 6, 0},
        {OP_TIMES, 2, OP_DIVIDE, 4, 0.5, OP_TIMES},  // x * 2 / 4 -> x * 0.5
        {OP_DIVIDE, 4, OP_TIMES, 2, 0.5, OP_TIMES},  // x / 4 * 2 -> x * 0.5
        {OP_DIVIDE, 2, OP_DIVIDE, 3, 6, OP_DIVIDE},  // x / 2 / 3 -> x / 6
        {0, 2, OP_POWER, 10, 1024, 0},
        {0, 0, OP_POWER, 0, 1, 0},
        {0, -2, OP_POWER, 3, -8, 0},
        {0, 4, OP_POWER, 0.5, 2, 0},
        {0, 5, OP_FACTORIAL, 0, 120, 0},
        {0, 0, OP_FACTORIAL, 0, 1, 0},
        {0, 1, OP_FACTORIAL, 0, 1, 0},
    };
    // front and left are copied into locals because calc writes its result back into both, and the
    // originals are needed for the failure messages.
    for (const calc_case& c : cases) {
        int16_t front = c.front;
        double left = c.left;
        EXPECT_EQ(calc(front, left, c.op, c.right), 1);
        EXPECT_EQ(left, c.result) << c.left << " op " << c.op << " " << c.right;
        EXPECT_EQ(front, c.front_after) << c.left << " op " << c.op << " " << c.right;
    }
}

// In doubles, 0.1 + 0.2 - 0.3 leaves a tiny nonzero residue, yet calc must produce exactly 0.0.
TEST_F(CalcTest, CancellationBelowTheToleranceIsExactlyZero) {
    int16_t front = 0;
    double left = 0.1;
    calc(front, left, OP_PLUS, 0.2);
    calc(front, left, OP_MINUS, 0.3);
    EXPECT_EQ(left, 0.0);

    // A true difference well above the tolerance survives.
    front = 0;
    // A difference of 1e-12 on a value of 1 must not be treated as cancellation.
    left = 1.0;
    calc(front, left, OP_MINUS, 1.0 - 1e-12);
    EXPECT_GT(left, 0.0);
}

// 170! is the largest factorial that fits in a double; the next row set shows 171 overflowing. It
// is checked as a ratio to within 1e-13.
TEST_F(CalcTest, LargeFactorialsAreExactUpToTheLimit) {
    int16_t front = 0;
    double left = 170;
    calc(front, left, OP_FACTORIAL, 0);
    EXPECT_NEAR(left / 7.257415615307994e306, 1.0, 1e-13);
}

// For a fractional exponent calc still returns 1 but leaves left unchanged and domain_error_ok
// false. With a whole exponent of 2, -8 becomes 64 and the flag is left true.
TEST_F(CalcTest, NegativeBaseWithFractionalExponentIsLeftToTheCaller) {
    int16_t front = 0;
    double left = -8;
    EXPECT_EQ(calc(front, left, OP_POWER, 1.0 / 3), 1);
    EXPECT_EQ(left, -8);
    EXPECT_FALSE(domain_error_ok);

    left = -8;
    calc(front, left, OP_POWER, 2);
    EXPECT_EQ(left, 64);
    EXPECT_TRUE(domain_error_ok);  // set around the power; the fold clears it
}

// Operator codes 0 and 7 give 0, and left keeps its value across both calls.
TEST_F(CalcTest, UnknownOperatorIsNotEvaluated) {
    int16_t front = 0;
    double left = 3;
    EXPECT_EQ(calc(front, left, 0, 4), 0);
    EXPECT_EQ(calc(front, left, 7, 4), 0);
    EXPECT_EQ(left, 3);
}

struct fault_case {
    int16_t front;
    double left;
    int op;
    double right;
    const char* message;
};

// capture_output wraps abort_code_of, so the message printed before the abort is captured. Some
// rows: with a divide in front, 0 * 5 is folded as x * (5 / 0), which divides by zero. A plus
// front with a times operator is reported as a bug. 0 / 0 is invalid rather than a divide by zero.
TEST_F(CalcTest, NumericFaultsPrintTheirMessageAndAbortWithCode2) {
    const fault_case cases[] = {
        {0, 0, OP_POWER, -1, "Divide by zero error!\n"},
        {0, -3, OP_FACTORIAL, 0, "Factorial not defined for negative numbers!\n"},
        {0, 2.5, OP_FACTORIAL, 0, "Factorial operand not integer!\n"},
        {0, 171, OP_FACTORIAL, 0, "Floating point overflow!\n"},
        {OP_PLUS, 2, OP_TIMES, 3, "Bug in calc()!\n"},
        {0, 1, OP_DIVIDE, 0, "Divide by zero error!\n"},
        {OP_DIVIDE, 0, OP_TIMES, 5, "Divide by zero error!\n"},
        {0, 0, OP_DIVIDE, 0, "Floating point value invalid!\n"},
        {0, 1e200, OP_TIMES, 1e200, "Floating point overflow!\n"},
        {0, 1e308, OP_PLUS, 1e308, "Floating point overflow!\n"},
        {0, 10, OP_POWER, 400, "Overflow error in constant!\n"},
    };
    for (const fault_case& c : cases) {
        int code = 0;
        const std::string out = capture_output([&] {
            code = abort_code_of([&] {
                int16_t front = c.front;
                double left = c.left;
                calc(front, left, c.op, c.right);
            });
        });
        EXPECT_EQ(out, c.message) << c.left << " op " << c.op << " " << c.right;
        EXPECT_EQ(code, 2) << c.left << " op " << c.op << " " << c.right;
    }
}

// is_even must agree with fmod(x, 2) == 0 everywhere; for an infinity fmod gives NaN, so that case
// counts as not even.
TEST_F(CalcTest, IsEvenTestsTheExactRemainder) {
    EXPECT_EQ(is_even(4), 1);
    EXPECT_EQ(is_even(0), 1);
    EXPECT_EQ(is_even(-2), 1);
    EXPECT_EQ(is_even(3), 0);
    EXPECT_EQ(is_even(2.5), 0);
    EXPECT_EQ(is_even(2 + 1e-15), 0);
    // Against the library remainder it stands for, at every magnitude and
    // at the edges (2^53 and above are all even; infinities and NaN are not).
    const double edges[] = {-0.0, 9007199254740992.0, 9007199254740993.0, 1e300, 5e-324,
                            -7.0, INFINITY, -INFINITY, NAN};
    for (double x : edges) {
        EXPECT_EQ(is_even(x), std::fmod(x, 2.0) == 0.0 ? 1 : 0) << x;
    }
    // The seed is fixed so that any failure can be reproduced.
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<int> exponent(-60, 80);
    std::uniform_int_distribution<int64_t> digits(-1000000, 1000000);
    for (int k = 0; k < 200000; k++) {
        // ldexp multiplies an integer of up to seven digits by 2 raised to the drawn exponent.
        // This yields fractions, odd and even integers, and values far above 2^53.
        const double x = std::ldexp(static_cast<double>(digits(random)), exponent(random));
        ASSERT_EQ(is_even(x), std::fmod(x, 2.0) == 0.0 ? 1 : 0) << x;
    }
}

}  // namespace

// Expression comparison: equality up to order and up to sign.
#include <gtest/gtest.h>

#include <string>

#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using CompareTest = engine_test;

// Checks compare_exprs, which returns 1 when two organized token runs are equal up to operand
// order and sign, and sets its differs out-parameter to whether they differ by sign. Each case
// parses both texts with organized and presets differs to the opposite of the expected flag. On
// equal pairs it also requires the role digest the like-term search uses to agree. Other tests
// cover lone constants within a relative tolerance, the sign_wildcard flag that lets sign
// variables match one another, greedy operand pairing, the hundred-operand limit, and the messages
// compare_recurse prints when called badly.
struct compare_case {
    const char* a;
    const char* b;
    int equal;
    bool differs;  // meaningful only when equal
};

TEST_F(CompareTest, EqualUpToOrderAndSign) {
    // The last two cases show how tight the coefficient tolerance is: -1.00000000000001*x still
    // counts as -1 times x, while -1.0000001*x is simply unequal to x.
    const compare_case cases[] = {
        {"x", "x", 1, false},
        {"x", "y", 0, false},
        {"x1", "x2", 0, false},
        {"x", "2", 0, false},
        {"a+b", "b+a", 1, false},
        {"a-b", "b-a", 1, true},
        {"a-b", "-1*a+b", 1, true},
        {"a+b+c", "c+a+b", 1, false},
        {"a+b", "a+b+c", 0, false},
        {"a+b+c", "a+b", 0, false},
        {"a+b-a", "a-a+b", 1, false},
        {"a+b", "a-b", 0, false},
        {"x*y", "y*x", 1, false},
        {"x/y", "y/x", 0, false},
        {"a*b/c", "b/c*a", 1, false},
        {"2*x", "x", 0, false},
        {"x", "2*x", 0, false},
        {"-1*x", "x", 1, true},
        {"x", "-1*x", 1, true},
        {"1*x", "x", 1, false},
        {"x/-1", "x", 1, true},
        {"-1*x*-1", "x", 1, false},
        {"(a-b)*c", "(b-a)*c", 1, true},
        {"(a-b)*(c-d)", "(b-a)*(d-c)", 1, false},
        {"x^2", "x^2", 1, false},
        {"x^2", "2^x", 0, false},
        {"(a+b)^2", "(b+a)^2", 1, false},
        {"(a-b)^2", "(b-a)^2", 0, false},
        {"x!", "x!", 1, false},
        {"x!", "y!", 0, false},
        {"x^2", "x*x", 0, false},
        // A leading unit coefficient is stripped when the classes differ.
        {"-1*(a+b)", "a+b", 1, true},
        {"a+b", "-1*(a+b)", 1, true},
        {"1*(a+b)", "a+b", 1, false},
        {"2*(a+b)", "a+b", 0, false},
        // The stripped side is matched first: b-a+a claims a, then -a, in
        // its own order, which a-a+b taken first would not allow.
        {"a-a+b", "-1*(b-a+a)", 1, true},
        {"-1.00000000000001*x", "x", 1, true},
        {"-1.0000001*x", "x", 0, false},
    };
    for (const compare_case& c : cases) {
        test_expr a = organized(c.a);
        test_expr b = organized(c.b);
        // Inverting the expected flag makes the check below fail if compare_exprs returns equal
        // without ever writing differs.
        bool differs = !c.differs;
        EXPECT_EQ(compare_exprs(a.t, a.n, b.t, b.n, differs), c.equal) << c.a << " vs " << c.b;
        // differs and the digest are checked only for equal pairs, since an unequal result says
        // nothing about either.
        if (c.equal) {
            EXPECT_EQ(differs, c.differs) << c.a << " vs " << c.b;
            // What the like-term search relies on to skip pairs.
            EXPECT_EQ(variable_role_digest(a.t, a.n), variable_role_digest(b.t, b.n))
                << c.a << " vs " << c.b;
        }
    }
}

// The role digest tells apart terms whose variables sit in other places,
// which the plain variable digest cannot; equal terms agree on it.
TEST_F(CompareTest, RoleDigestSeesWhereVariablesSit) {
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"x^2*y", "x*y^2", false}, {"x/y", "y/x", false},     {"x^y", "y^x", false},
        {"x*y", "x/y", false},     {"(x+y)^2", "x+y", false}, {"3*x^2*y", "y*x^2", true},
        {"x^2*y", "x^3*y", true},  {"-1*x/y", "x/y", true},
    };
    for (const auto& c : cases) {
        const test_expr a = organized(c.a);
        const test_expr b = organized(c.b);
        // Every pair holds the same variables, so the plain variable digest agrees on all of them;
        // only the role digest can separate x^2*y from x*y^2.
        EXPECT_EQ(variable_digest(a.t, a.n), variable_digest(b.t, b.n)) << c.a << " vs " << c.b;
        EXPECT_EQ(variable_role_digest(a.t, a.n) == variable_role_digest(b.t, b.n), c.same)
            << c.a << " vs " << c.b;
    }
    // With sign_wildcard set, sign1 and sign2 count as one variable for the role digest, so these
    // terms agree.
    sign_wildcard = true;
    const test_expr a = organized("sign1*x^2");
    const test_expr b = organized("sign2*x^2");
    EXPECT_EQ(variable_role_digest(a.t, a.n), variable_role_digest(b.t, b.n));
}

struct constant_case {
    double a, b;
    int equal;
    bool differs;
};

TEST_F(CompareTest, ConstantsWithinRelativeTolerance) {
    // The tolerance is relative, not absolute: 1e-20 and 0 are unequal and so are 1 and 1+1e-12,
    // yet 1e300 and 1e300*(1+1e-15) agree. 0.0 and -0.0 are equal without a sign difference.
    const constant_case cases[] = {
        {0.1 + 0.2, 0.3, 1, false},   {0.3, -(0.1 + 0.2), 1, true},
        {2.0, -2.0, 1, true},         {0.0, -0.0, 1, false},
        {1e-20, 0.0, 0, false},       {0.0, 1e-20, 0, false},
        {1.0, 1.0 + 1e-12, 0, false}, {1e300, 1e300 * (1 + 1e-15), 1, false},
    };
    for (const constant_case& c : cases) {
        // The second argument is the token level, so each side is a one-token expression at level
        // 1.
        token a = make_constant(c.a, 1);
        token b = make_constant(c.b, 1);
        bool differs = !c.differs;
        EXPECT_EQ(compare_exprs(&a, 1, &b, 1, differs), c.equal) << c.a << " vs " << c.b;
        if (c.equal) {
            EXPECT_EQ(differs, c.differs) << c.a << " vs " << c.b;
        }
    }
}

TEST_F(CompareTest, SignWildcardMatchesAnySignVariable) {
    test_expr plain = organized("sign");
    test_expr third = organized("sign3");
    test_expr other = organized("x");
    bool differs = true;
    // Without the wildcard, sign and sign3 are distinct variables.
    EXPECT_EQ(compare_exprs(plain.t, plain.n, third.t, third.n, differs), 0);
    sign_wildcard = true;
    EXPECT_EQ(compare_exprs(plain.t, plain.n, third.t, third.n, differs), 1);
    EXPECT_FALSE(differs);
    // Even with the wildcard, a sign variable never matches an ordinary variable like x, in either
    // argument order.
    EXPECT_EQ(compare_exprs(plain.t, plain.n, other.t, other.n, differs), 0);
    EXPECT_EQ(compare_exprs(other.t, other.n, plain.t, plain.n, differs), 0);
    // Wildcard matching also holds inside a sum whose terms and factors are reordered.
    test_expr a = organized("sign1*x+y");
    test_expr b = organized("y+x*sign2");
    EXPECT_EQ(compare_exprs(a.t, a.n, b.t, b.n, differs), 1);
}

// Each operand of the first takes the first equal free operand of the second
// and never gives it back, even when another pairing would succeed: 1 takes
// 1+4e-14, and 1+8e-14 is then too far from the 1-4e-14 that is left.
TEST_F(CompareTest, MatchingIsGreedy) {
    test_expr a = organized("1+1.00000000000008");
    test_expr b = organized("1.00000000000004+0.99999999999996");
    test_expr b_swapped = organized("0.99999999999996+1.00000000000004");
    bool differs;
    EXPECT_EQ(compare_exprs(a.t, a.n, b.t, b.n, differs), 0);
    // Swapped, 1 takes 0.99999999999996 first, and 1.00000000000008 is then close enough to the
    // 1.00000000000004 that is left.
    EXPECT_EQ(compare_exprs(a.t, a.n, b_swapped.t, b_swapped.n, differs), 1);
}

// Builds x+x+...+x with terms copies of x, so repeated_sum(3) is x+x+x.
std::string repeated_sum(int terms) {
    std::string s = "x";
    for (int i = 1; i < terms; i++) s += "+x";
    return s;
}

TEST_F(CompareTest, SecondOperandOfAHundredTermsNeverMatches) {
    test_expr small = organized(repeated_sum(99));
    test_expr large = organized(repeated_sum(100));
    bool differs;
    // Ninety-nine operands still compare equal to themselves, but at a hundred compare_exprs
    // returns 0 even for identical input.
    EXPECT_EQ(compare_exprs(small.t, small.n, small.t, small.n, differs), 1);
    EXPECT_EQ(compare_exprs(large.t, large.n, large.t, large.n, differs), 0);
}

TEST_F(CompareTest, BadCallsPrintAndReturnNotEqual) {
    test_expr e = organized("a+b");
    bool differs = true;
    int result = 1;
    // These arguments are rejected before any comparison: compare_recurse prints the
    // programming-error line, returns 0 and clears differs, which was preset true to show the
    // write.
    std::string out =
        capture_output([&] { result = compare_recurse(e.t, 2, 1, e.t, 3, 1, differs); });
    EXPECT_EQ(result, 0);
    EXPECT_FALSE(differs);
    EXPECT_EQ(out, "Programming error in call to compare_recurse()!\n");

    // Pointing both sides at the lone + token of a+b is a malformed subexpression. It gets the
    // other message and also returns 0.
    out = capture_output([&] { result = compare_recurse(e.t + 1, 1, 1, e.t + 1, 1, 1, differs); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "Error found in compare_recurse()!\n");
}

}  // namespace

// Polynomial division, smart division and the polynomial GCD: the leading
// term rules, the results and their limits, the iteration cap, and the
// property that every reported division and GCD multiplies back.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

using DivisionTest = engine_test;

// Holds the return of poly_div, the variable it divided in (v is passed by reference and comes
// back filled), and the text of work_a and work_b afterwards, which the rows read as quotient and
// remainder.
struct division_outcome {
    int result;
    int32_t v;
    std::string quotient;
    std::string remainder;
};

// v defaults to 0, which lets poly_div choose the variable; the rows show it choosing, e.g. 'y'
// for x*y+y^2. The work areas are read even when result is 0, so callers must skip them in that
// case.
division_outcome divide(const std::string& dividend, const std::string& divisor, int32_t v = 0) {
    const test_expr a = organized(dividend);
    const test_expr b = organized(divisor);
    const int result = poly_div(a.t, a.n, b.t, b.n, v);
    return {result, v, expr_to_string(work_a, work_a_len), expr_to_string(work_b, work_b_len)};
}

// A v of 0 gives a one-character string holding '\0', not an empty one; that is why
// HighestPowerTermChoosesAVariable tests v == 0 before calling this.
std::string var_name(int32_t v) {
    std::string name;
    name += static_cast<char>(v);
    return name;
}

// Nonzero results, positive or negative, count as a division: -1 marks a quotient and remainder
// longer than the dividend, -2 a remainder longer than both operands. The quotient is the raw sum
// as built, starting from "0+".
TEST_F(DivisionTest, PolyDivResults) {
    struct row {
        const char* dividend;
        const char* divisor;
        int result;
        const char* v;
        const char* quotient;  // the raw accumulated sum
        const char* remainder;
    };
    const row rows[] = {
        {"x^2-1", "x-1", 1, "x", "0+(x)+(1)", "0"},
        // 2 + (0+x+1) is six tokens, not more than the dividend plus one.
        {"x^2+1", "x-1", 1, "x", "0+(x)+(1)", "2"},
        // y occurs twice in the dividend and divides in both.
        {"x*y+y^2", "x+y", 1, "y", "0+(y)", "0"},
        {"6*x^3+x", "2*x^2", 1, "x", "0+(3*x)", "x"},
        // Quotient and remainder are longer than the dividend.
        {"x^3-2*x+5", "x-3", -1, "x", "0+(x^2)+(3*x)+(7)", "26"},
        // The remainder grows past dividend and divisor.
        {"x^2", "x+y*z*w", -2, "x", "0+(x)+(-1*y*z*w)", "(y^2)*(z^2)*(w^2)"},
    };
    // v is reset to 0 on each call inside divide, so every row lets poly_div pick its own
    // variable. Quotient and remainder are compared only when the division was reported.
    for (const row& r : rows) {
        const division_outcome got = divide(r.dividend, r.divisor);
        EXPECT_EQ(got.result, r.result) << r.dividend << " / " << r.divisor;
        EXPECT_EQ(var_name(got.v), r.v) << r.dividend;
        if (got.result == 0) continue;
        EXPECT_EQ(got.quotient, r.quotient) << r.dividend;
        EXPECT_EQ(got.remainder, r.remainder) << r.dividend;
    }
}

TEST_F(DivisionTest, PolyDivFailures) {
    // A divisor of higher degree, a variable that is not in the divisor, a
    // constant divisor.
    EXPECT_EQ(divide("x+1", "x^2+1").result, 0);
    // Forcing 'x' on a divisor without x leaves nothing to divide by.
    EXPECT_EQ(divide("x^2+1", "y+1", 'x').result, 0);
    // A constant divisor has no variable to order the terms by.
    EXPECT_EQ(divide("x^2+1", "3").result, 0);
    // The degree of x stays 1 while the remainder keeps growing: the stall
    // rule stops the division after the second such step.
    EXPECT_EQ(divide("x*y", "x+x*z", 'x').result, 0);
}

// The interrupt flag is set again before each of the three calls, so no call depends on whether
// the one before cleared it. Each call must end in ABORT_ABRUPT; capture_output swallows anything
// it prints.
TEST_F(DivisionTest, CtrlCStopsDivisionsAndGcd) {
    const test_expr a = organized("x^2-1");
    const test_expr b = organized("x-1");
    int32_t v = 0;
    // Set before the call, so the flag is already raised when poly_div starts.
    interrupt_requested = 1;
    EXPECT_EQ(abort_code_of([&] { capture_output([&] { poly_div(a.t, a.n, b.t, b.n, v); }); }),
              ABORT_ABRUPT);
    interrupt_requested = 1;
    EXPECT_EQ(abort_code_of([&] { capture_output([&] { smart_div(a.t, a.n, b.t, b.n); }); }),
              ABORT_ABRUPT);
    interrupt_requested = 1;
    EXPECT_EQ(abort_code_of([&] { capture_output([&] { euclid_gcd(a.t, a.n, b.t, b.n, v); }); }),
              ABORT_ABRUPT);
}

// The sum has 201 terms and far more distinct names than the alphabet holds. The warning must
// appear exactly once, not once per term.
TEST_F(DivisionTest, TooManyVariablesWarnsOnce) {
    std::string sum = "a";
    for (int k = 1; k <= 200; k++) {
        sum += "+";
        // For k < 26 the name is one letter; from k = 26 a number is appended, e.g. k = 27 gives
        // 'b' followed by "0", and k = 53 gives 'b' followed by "1".
        sum += static_cast<char>('a' + k % 26);
        if (k >= 26) sum += std::to_string(k / 26 - 1);
    }
    const test_expr a = organized(sum);
    const test_expr b = organized("b");
    int32_t v = 0;
    const std::string out = capture_output([&] { poly_div(a.t, a.n, b.t, b.n, v); });
    EXPECT_EQ(out, "Warning: Too many variables!\n");
}

// power and start begin at -1 and -2, values no result uses, so each row proves the call wrote
// them. When no term qualifies, start is -1, power is 0 and the result equals the mode passed in.
TEST_F(DivisionTest, HighestPowerTerm) {
    struct row {
        const char* expr;
        int mode;
        double power;
        int start;  // token index of the chosen term
        int result;
    };
    // In these rows a divisor occurrence makes the result 1 under POWER_ANYWHERE and
    // POWER_IN_DIVISOR. Under POWER_TIES the result counts the terms at the top power: 2 for
    // a*x^2+b*x^2+x.
    const row rows[] = {
        {"x^2+x^3+x", POWER_ANYWHERE, 3.0, 4, 0},
        {"(x+1)^2+x", POWER_ANYWHERE, 2.0, 0, 0},
        {"x^y+y", POWER_ANYWHERE, 1.0, 0, 0},                // no constant power: degree 1
        {"y^x+y", POWER_ANYWHERE, 0.0, -1, POWER_ANYWHERE},  // exponents do not count
        {"a/x^2+x", POWER_ANYWHERE, 2.0, 0, 1},
        {"a/x^2+x", POWER_IN_NUMERATOR, 1.0, 6, 0},
        {"a/x^2+x", POWER_IN_DIVISOR, 2.0, 0, 1},
        {"x^-2+y", POWER_ANYWHERE, 0.0, -1, POWER_ANYWHERE},
        // Equal powers: the numerator occurrence, then the smaller weight.
        {"a/x+x", POWER_ANYWHERE, 1.0, 4, 0},
        {"x*y+x", POWER_ANYWHERE, 1.0, 4, 0},
        {"x*z+x*y", POWER_ANYWHERE, 1.0, 4, 0},
        // Ties counted.
        {"a*x^2+b*x^2+x", POWER_TIES, 2.0, 0, 2},
        {"a*x^2+x", POWER_TIES, 2.0, 0, 1},
    };
    for (const row& r : rows) {
        const test_expr e = organized(r.expr);
        // v is preset to 'x', so only powers of x are considered.
        int32_t v = 'x';
        double power = -1.0;
        int start = -2;
        int length = 0;
        const int got = highest_power_term(e.t, e.n, v, power, start, length, r.mode);
        EXPECT_EQ(power, r.power) << r.expr;
        EXPECT_EQ(start, r.start) << r.expr;
        EXPECT_EQ(got, r.result) << r.expr;
    }
}

// With v = 0 the function picks the variable. Names ending in # (e#, p#, i#) are never chosen;
// when nothing else is left, v stays 0.
TEST_F(DivisionTest, HighestPowerTermChoosesAVariable) {
    struct row {
        const char* expr;
        const char* v;
    };
    const row rows[] = {
        {"y^2+x^3", "x"},
        {"a*b+c", "c"},  // first-degree terms: the last one decides
        {"e#^2+y", "y"},
        {"p#+i#", ""},
    };
    for (const row& r : rows) {
        const test_expr e = organized(r.expr);
        int32_t v = 0;
        double power = 0.0;
        int start = 0;
        int length = 0;
        highest_power_term(e.t, e.n, v, power, start, length, POWER_ANYWHERE);
        EXPECT_EQ(v == 0 ? "" : var_name(v), r.v) << r.expr;
    }
}

// In "a-2*b+c^2" the tokens are a, -, 2, *, b, +, c, ^, 2 at indices 0 to 8. Term 2 is "2*b"
// (start 2, length 3), term 3 is "c^2" (start 6, length 3), and there is no term 4. The two
// top-level signs are - and +.
TEST_F(DivisionTest, TermHelpers) {
    const test_expr e = organized("a-2*b+c^2");
    int start = 0;
    int length = 0;
    ASSERT_EQ(nth_term(e.t, e.n, 2, start, length), 1);
    EXPECT_EQ(start, 2);
    EXPECT_EQ(length, 3);
    ASSERT_EQ(nth_term(e.t, e.n, 3, start, length), 1);
    EXPECT_EQ(start, 6);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(nth_term(e.t, e.n, 4, start, length), 0);
    EXPECT_EQ(top_sign_count(e.t, e.n), 2);

    // Expected lengths after a leading numeric factor is dropped: "2*x*y" leaves x*y, which is 3
    // tokens. A lone constant gives -1, and a sum such as "2+x" is measured whole.
    const struct {
        const char* expr;
        int len;
    } coef[] = {{"2*x*y", 3}, {"x*y", 3}, {"3", -1}, {"x", 1}, {"2+x", 3}, {"2/x", 1}};
    for (const auto& c : coef) {
        const test_expr t = organized(c.expr);
        EXPECT_EQ(len_without_coef(t.t, t.n), c.len) << c.expr;
    }
}

// Unlike divide, smart_div takes no variable, so there is none to record.
struct smart_outcome {
    int result;
    std::string quotient;
    std::string remainder;
};

smart_outcome smart(const std::string& dividend, const std::string& divisor) {
    const test_expr a = organized(dividend);
    const test_expr b = organized(divisor);
    const int result = smart_div(a.t, a.n, b.t, b.n);
    return {result, expr_to_string(work_a, work_a_len), expr_to_string(work_b, work_b_len)};
}

TEST_F(DivisionTest, SmartDiv) {
    // A one-term divisor goes into every term that simplifies.
    const smart_outcome mono = smart("4*x*y+2*x^2+z", "2*x");
    EXPECT_EQ(mono.result, 1);
    EXPECT_EQ(mono.quotient, "0+(2*y)+(x)");
    EXPECT_EQ(mono.remainder, "z");
    // Several variables without a clean degree order.
    const smart_outcome multi = smart("x*y+x*z+y^2+y*z", "x+y");
    // Only the remainder is fixed here; the quotient's form is left open.
    EXPECT_EQ(multi.result, 1);
    EXPECT_EQ(multi.remainder, "0");
    // No named variable in the divisor.
    EXPECT_EQ(smart("x+1", "e#+2").result, 0);
    EXPECT_EQ(smart("x+1", "3").result, 0);
    // Nothing divides.
    EXPECT_EQ(smart("a+b", "x+y").result, 0);
}

// --- GCD ---------------------------------------------------------------------

struct gcd_outcome {
    int count;
    std::string a;
    std::string b;
};

// After euclid_gcd, work_b holds the GCD and work_a the cofactor of p;
// ReportedGcdsDivideBothOperands checks that their product gives p back. count is the number of
// divisions, 0 when none was found.
gcd_outcome gcd_of(const std::string& p, const std::string& q, const gcd_options& opts = {}) {
    const test_expr a = organized(p);
    const test_expr b = organized(q);
    int32_t v = 0;
    const int count = euclid_gcd(a.t, a.n, b.t, b.n, v, opts);
    return {count, expr_to_string(work_a, work_a_len), expr_to_string(work_b, work_b_len)};
}

// Here work_a holds p/G and work_b holds q/G instead of the GCD itself.
gcd_outcome cofactors_of(const std::string& p, const std::string& q) {
    const test_expr a = organized(p);
    const test_expr b = organized(q);
    int32_t v = 0;
    const int count = euclid_gcd_cofactors(a.t, a.n, b.t, b.n, v);
    return {count, expr_to_string(work_a, work_a_len), expr_to_string(work_b, work_b_len)};
}

// The expanded Fibonacci polynomial F(k): F(1) = 1, F(2) = x,
// F(k+1) = x*F(k) + F(k-1). Dividing F(k+1) by F(k) leaves F(k-1), so the
// Euclidean sequence from F(k+1), F(k) takes k-1 divisions.
std::string fibonacci_poly(int k) {
    // Index j holds the coefficient of x^j. Trace for k = 3: after i = 1 cur is {0,1} (x); after i
    // = 2 it is the shifted {0,0,1} plus prev {1}, giving {1,0,1}, which is x^2+1.
    std::vector<int> prev{0};  // F(0), coefficients by power
    std::vector<int> cur{1};   // F(1)
    for (int i = 1; i < k; i++) {
        std::vector<int> next(cur.size() + 1, 0);
        for (size_t j = 0; j < cur.size(); j++) next[j + 1] += cur[j];
        for (size_t j = 0; j < prev.size(); j++) next[j] += prev[j];
        prev = cur;
        cur = next;
    }
    std::string text;
    // j-- > 0 runs j from size-1 down to 0 without wrapping the unsigned index. Terms come out
    // highest power first, e.g. "1*x^2+1*x^0", and zero coefficients are skipped.
    for (size_t j = cur.size(); j-- > 0;) {
        if (cur[j] == 0) continue;
        if (!text.empty()) text += "+";
        text += std::to_string(cur[j]) + "*x^" + std::to_string(j);
    }
    return text;
}

TEST_F(DivisionTest, EuclidGcd) {
    const gcd_outcome one = gcd_of("x^2-1", "x-1");
    EXPECT_EQ(one.count, 1);
    EXPECT_EQ(one.b, "x-1");
    EXPECT_EQ(one.a, "1+x");
    // The GCD comes out scaled as -2-2*x; the cofactor 0.5-0.5*x times it gives -1-x+x+x^2 =
    // x^2-1.
    const gcd_outcome two = gcd_of("x^2-1", "x^2+2*x+1");
    EXPECT_EQ(two.count, 2);
    EXPECT_EQ(two.b, "-2-(2*x)");
    EXPECT_EQ(two.a, "0.5-(0.5*x)");
    // Coprime: the constant remainder cannot be divided by.
    std::string out = capture_output([&] { EXPECT_EQ(gcd_of("x^2+1", "x+2").count, 0); });
    EXPECT_EQ(out, "");
    // strip reduces the divisor candidate to its sum factors first.
    const gcd_outcome stripped = gcd_of("x^2-1", "3*x*(x+1)", {.strip = true});
    EXPECT_EQ(stripped.count, 1);
    EXPECT_EQ(stripped.b, "x+1");
    EXPECT_EQ(gcd_of("x^2-1", "3*x", {.strip = true}).count, 0);
}

// The shared factor x+2 makes the GCD non-trivial. For F(11) and F(10) exactly ten divisions are
// needed, which is still within the cap.
TEST_F(DivisionTest, EuclidGcdIterationCap) {
    // Ten divisions are allowed: the tenth remainder of this pair is 0.
    const std::string f10 = "(x+2)*(" + fibonacci_poly(10) + ")";
    const std::string f11 = "(x+2)*(" + fibonacci_poly(11) + ")";
    // Reaching the cap exactly must print nothing.
    std::string out = capture_output([&] {
        const gcd_outcome ten = gcd_of(f11, f10);
        EXPECT_EQ(ten.count, 10);
        EXPECT_EQ(ten.b, "2+x");
    });
    EXPECT_EQ(out, "");
    // One more would be needed here.
    const std::string f12 = "(x+2)*(" + fibonacci_poly(12) + ")";
    // F(12) and F(11) need eleven divisions, so both routines fail and each prints the message
    // once.
    out = capture_output([&] {
        EXPECT_EQ(gcd_of(f12, f11).count, 0);
        EXPECT_EQ(cofactors_of(f12, f11).count, 0);
    });
    EXPECT_EQ(out,
              "Maximum number of iterations exceeded in polynomial GCD routine.\n"
              "Maximum number of iterations exceeded in polynomial GCD routine.\n");
}

TEST_F(DivisionTest, EuclidGcdCofactors) {
    // x-1 divides x^2-1 exactly, so the cofactor of q is the constant 1.
    const gcd_outcome divides = cofactors_of("x^2-1", "x-1");
    EXPECT_EQ(divides.count, 1);
    EXPECT_EQ(divides.a, "1+x");
    EXPECT_EQ(divides.b, "1");
    const gcd_outcome shared = cofactors_of("x^2-1", "x^2+2*x+1");
    EXPECT_EQ(shared.count, 2);
    EXPECT_EQ(shared.a, "x-1");
    EXPECT_EQ(shared.b, "1+x");
    EXPECT_EQ(cofactors_of("x^2+1", "x+2").count, 0);
}

// work_a is filled directly because keep_sum_factors works on it in place. With key 0 every sum
// factor is kept; with key 'x' only those containing x are kept, so y-2 is dropped. A division
// part, as in the first row, is dropped too.
TEST_F(DivisionTest, KeepSumFactors) {
    const struct {
        const char* expr;
        const char* kept;  // "" when it fails
        int32_t key;
    } rows[] = {
        {"3*x*(x+1)*(x-2)/(x+5)", "(x+1)*(x-2)", 0},
        {"3*x*(x+1)*(y-2)", "x+1", 'x'},
        {"x^2+1", "(x^2)+1", 0},
        {"x", "", 0},
        {"3*x/(x+1)", "", 0},
        {"(x+1)^3", "", 0},
    };
    // The work area is reloaded for each row, since keep_sum_factors rewrites it.
    for (const auto& r : rows) {
        const test_expr e = organized(r.expr);
        block_move(work_a, e.t, e.n);
        work_a_len = e.n;
        const int kept = keep_sum_factors(r.key);
        EXPECT_EQ(kept ? expr_to_string(work_a, work_a_len) : "", r.kept) << r.expr;
    }
}

// --- Properties --------------------------------------------------------------

constexpr int POINTS = 3;

// The scale filled in while evaluating a is passed to values_agree for the comparison.
bool same_at_points(const test_expr& a, const test_expr& b) {
    for (int p = 1; p <= POINTS; p++) {
        const eval_point at{static_cast<uint64_t>(p)};
        double scale = 1.0;
        const cvalue va = eval_tokens(a.t, a.n, at, &scale);
        if (!values_agree(va, eval_tokens(b.t, b.n, at), scale)) return false;
    }
    return true;
}

// work_a and work_b are overwritten by the next division or GCD call, so their contents are copied
// out first.
test_expr copy_of(const token* e, int n) {
    test_expr c;
    block_move(c.t, e, n);
    c.n = n;
    return c;
}

// "(a)*(b)" of two expressions, as text.
std::string times(const test_expr& a, const test_expr& b) {
    return "(" + expr_to_string(a) + ")*(" + expr_to_string(b) + ")";
}

// The text starts with "0" so that every term can carry its own sign. A drawn 0 becomes 1, so
// coefficients run from -4 to 4 without 0, e.g. "0+3*x^2-1*y".
std::string random_poly(std::mt19937& rng) {
    static const char* const monomials[] = {"x", "x^2", "x^3", "y", "y^2", "x*y", "a", "x*a", "1"};
    std::uniform_int_distribution<int> which(0, std::size(monomials) - 1);
    std::uniform_int_distribution<int> coefficient(-4, 4);
    const int terms = std::uniform_int_distribution<int>(1, 3)(rng);
    std::string text = "0";
    for (int k = 0; k < terms; k++) {
        int c = coefficient(rng);
        if (c == 0) c = 1;
        text += (c < 0 ? "-" : "+") + std::to_string(std::abs(c)) + "*" + monomials[which(rng)];
    }
    return text;
}

// A product of random polynomials, as text.
std::string random_product(std::mt19937& rng, int factors) {
    std::string text = "(" + random_poly(rng) + ")";
    for (int k = 1; k < factors; k++) text += "*(" + random_poly(rng) + ")";
    return text;
}

// quotient * divisor + remainder, as left in the work areas, against the
// dividend.
bool division_multiplies_back(const test_expr& dividend, const test_expr& divisor) {
    // Both areas must still hold the results of the division being checked, so this runs straight
    // after that call.
    const test_expr q = copy_of(work_a, work_a_len);
    const test_expr r = copy_of(work_b, work_b_len);
    const test_expr back = organized("(" + expr_to_string(q) + ")*(" + expr_to_string(divisor) +
                                     ")+(" + expr_to_string(r) + ")");
    return same_at_points(back, dividend);
}

// On odd rounds a random remainder is added to the dividend. When round % 3 is nonzero the divisor
// is the shared factor itself; otherwise it is unrelated.
TEST_F(DivisionTest, ReportedDivisionsMultiplyBack) {
    std::mt19937 rng(401);
    int checked = 0;
    for (int round = 0; round < 300; round++) {
        const std::string common = random_product(rng, 1);
        const std::string dividend_text =
            common + "*" + random_product(rng, 1) + "+" + (round % 2 ? random_poly(rng) : "0");
        const test_expr dividend = organized(dividend_text);
        const test_expr divisor = organized(round % 3 ? common : random_poly(rng));
        int32_t v = 0;
        // A dry run under abort_code_of first, where -1 means the call returned without aborting.
        // Any abort fails the case instead of ending the test.
        if (abort_code_of([&] { poly_div(dividend.t, dividend.n, divisor.t, divisor.n, v); }) !=
            -1) {
            ADD_FAILURE() << dividend_text << " / " << expr_to_string(divisor);
            continue;
        }
        // The dry run filled v, so it is cleared so that poly_div chooses the variable again.
        v = 0;
        // Any nonzero result, even a negative size flag, still claims quotient*divisor+remainder
        // equals the dividend.
        if (poly_div(dividend.t, dividend.n, divisor.t, divisor.n, v) != 0) {
            checked++;
            EXPECT_TRUE(division_multiplies_back(dividend, divisor))
                << "poly_div " << dividend_text << " / " << expr_to_string(divisor);
        }
        // smart_div overwrites the work areas, so the poly_div result was checked before this
        // call.
        if (smart_div(dividend.t, dividend.n, divisor.t, divisor.n) == 1) {
            checked++;
            EXPECT_TRUE(division_multiplies_back(dividend, divisor))
                << "smart_div " << dividend_text << " / " << expr_to_string(divisor);
        }
    }
    // 300 rounds give at most 600 checks, so this needs both routines to succeed often.
    EXPECT_GT(checked, 300);
}

// p / g exactly, checked by poly_div in the chosen variable.
bool divides_evenly(const test_expr& p, const test_expr& g, int32_t v) {
    // is_zero_remainder inspects the work areas this poly_div call just wrote; because of &&, a
    // failed division is never inspected.
    return poly_div(p.t, p.n, g.t, g.n, v) != 0 && is_zero_remainder();
}

TEST_F(DivisionTest, ReportedGcdsDivideBothOperands) {
    std::mt19937 rng(402);
    int found = 0;
    for (int round = 0; round < 200; round++) {
        const std::string common = random_product(rng, 1);
        const test_expr p = organized(common + "*" + random_product(rng, 1));
        const test_expr q = organized(common + "*" + random_product(rng, 1));
        int32_t v = 0;
        // v comes back holding the variable the GCD was taken in, and divides_evenly reuses it so
        // both divisions run in that same variable.
        if (euclid_gcd(p.t, p.n, q.t, q.n, v) != 0) {
            found++;
            const test_expr g = copy_of(work_b, work_b_len);
            const test_expr cofactor = copy_of(work_a, work_a_len);
            EXPECT_TRUE(same_at_points(organized(times(cofactor, g)), p)) << expr_to_string(p);
            EXPECT_TRUE(divides_evenly(p, g, v))
                << expr_to_string(p) << " by " << expr_to_string(g);
            EXPECT_TRUE(divides_evenly(q, g, v))
                << expr_to_string(q) << " by " << expr_to_string(g);
        }
        // Cleared so that euclid_gcd_cofactors picks its own variable.
        v = 0;
        if (euclid_gcd_cofactors(p.t, p.n, q.t, q.n, v) != 0) {
            found++;
            // p / (p/G) and q / (q/G) are both G.
            const test_expr pg = copy_of(work_a, work_a_len);
            const test_expr qg = copy_of(work_b, work_b_len);
            // p*(q/G) and q*(p/G) both equal p*q/G, so comparing them checks the cofactors without
            // computing G.
            EXPECT_TRUE(same_at_points(organized(times(p, qg)), organized(times(q, pg))))
                << expr_to_string(p) << " and " << expr_to_string(q);
        }
    }
    // A shared factor is built into every pair, so most of the 400 calls should report one.
    EXPECT_GT(found, 100);
}

}  // namespace

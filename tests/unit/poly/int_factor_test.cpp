// Integer factoring: factors multiply back to the number and are prime, the
// limits hold, and split_int_constants writes the products in place.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "poly/poly.h"
#include "simplify/simplify.h"
#include "support/expr_text.h"

namespace {

using IntFactorTest = engine_test;

uint64_t mul_mod(uint64_t a, uint64_t b, uint64_t m) {
    return static_cast<uint64_t>(static_cast<unsigned __int128>(a) * b % m);
}

uint64_t pow_mod(uint64_t base, uint64_t exp, uint64_t m) {
    uint64_t result = 1;
    for (base %= m; exp > 0; exp >>= 1, base = mul_mod(base, base, m)) {
        if (exp & 1) result = mul_mod(result, base, m);
    }
    return result;
}

// Miller-Rabin with the first twelve primes as witnesses: exact below 3*10^24,
// and a check made apart from the program's trial division.
bool is_prime(int64_t value) {
    if (value < 2) return false;
    const auto p = static_cast<uint64_t>(value);
    const uint64_t witnesses[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37};
    for (const uint64_t w : witnesses) {
        if (p % w == 0) return p == w;
    }
    uint64_t d = p - 1;
    int twos = 0;
    for (; d % 2 == 0; d /= 2) twos++;
    for (const uint64_t w : witnesses) {
        uint64_t x = pow_mod(w, d, p);
        if (x == 1 || x == p - 1) continue;
        bool composite = true;
        for (int r = 1; r < twos && composite; r++) {
            x = mul_mod(x, x, p);
            composite = x != p - 1;
        }
        if (composite) return false;
    }
    return true;
}

// The factors of value from the last factor_one_int multiply back to it,
// and each is a prime in ascending order, except a final -1.
void expect_prime_factors(double value) {
    ASSERT_EQ(factor_one_int(value), 1) << value;
    double product = 1.0;
    double previous = 1.0;
    for (int j = 0; j < prime_count; j++) {
        const double base = prime_base[j];
        const bool sign_last = base == -1.0 && j == prime_count - 1 && prime_power[j] == 1;
        if (!sign_last) {
            EXPECT_TRUE(is_prime(static_cast<int64_t>(base))) << value << ": factor " << base;
            EXPECT_GT(base, previous) << value;
            previous = base;
        }
        for (int k = 0; k < prime_power[j]; k++) product *= base;
    }
    EXPECT_EQ(product, value);
}

// prime_base^prime_power as text, "2^2 3 -1".
std::string factor_list() {
    std::string text;
    for (int j = 0; j < prime_count; j++) {
        if (j > 0) text += " ";
        text += std::to_string(static_cast<int64_t>(prime_base[j]));
        if (prime_power[j] > 1) text += "^" + std::to_string(prime_power[j]);
    }
    return text;
}

TEST_F(IntFactorTest, FactorsSmallNumbers) {
    struct row {
        double value;
        const char* factors;
    };
    const row cases[] = {
        {60, "2^2 3 5"},
        {8, "2^3"},
        {7, "7"},
        {1, ""},
        {-12, "2^2 3 -1"},
        {-7, "7 -1"},
        {-1, "-1"},
        {210, "2 3 5 7"},
        {121, "11^2"},
        {211 * 223, "211 223"},
        {1e14, "2^14 5^14"},
        {-2000006, "2 1000003 -1"},
    };
    for (const row& c : cases) {
        ASSERT_EQ(factor_one_int(c.value), 1) << c.value;
        EXPECT_EQ(factor_list(), c.factors) << c.value;
    }
}

TEST_F(IntFactorTest, RefusesZeroFractionsAndLargeNumbers) {
    for (const double value : {0.0, 0.5, -2.25, 99999999999999.5}) {
        std::string out;
        int result = 1;
        out = capture_output([&] { result = factor_one_int(value); });
        EXPECT_EQ(result, 0) << value;
        EXPECT_EQ(prime_count, 0) << value;
        EXPECT_EQ(out, "") << value;
    }
    for (const double value : {1e14 + 1, -1e14 - 2, 1e20}) {
        std::string out;
        int result = 1;
        out = capture_output([&] { result = factor_one_int(value); });
        EXPECT_EQ(result, 0) << value;
        char expected[80];
        snprintf(expected, sizeof expected, "Number %.14lg is too large to factor.\n", value);
        EXPECT_EQ(out, expected);
    }
}

// Near the limit: the largest prime below 10^14, the square of the largest
// prime below 10^7 (the wheel must reach its square root), and a product of
// a small prime with a large one.
TEST_F(IntFactorTest, LargeNumbersMultiplyBackToPrimes) {
    const double cases[] = {99999999999973.0, 9999991.0 * 9999991.0, -99999999999973.0,
                            2.0 * 49999999999993.0, 97.0 * 1000000007.0};
    for (const double value : cases) expect_prime_factors(value);
    ASSERT_EQ(factor_one_int(9999991.0 * 9999991.0), 1);
    EXPECT_EQ(factor_list(), "9999991^2");
}

TEST_F(IntFactorTest, RandomNumbersMultiplyBackToPrimes) {
    std::mt19937_64 rng(4711);
    std::uniform_int_distribution<int64_t> small(-100000, 100000);
    std::uniform_int_distribution<int64_t> large(1, 100000000000000);
    for (int i = 0; i < 100; i++) {
        const int64_t value = i % 10 == 0 ? large(rng) : small(rng);
        if (value != 0) expect_prime_factors(static_cast<double>(value));
    }
}

TEST_F(IntFactorTest, SplitsEveryIntegerConstant) {
    struct row {
        const char* input;
        const char* expected;
    };
    const row cases[] = {
        {"60", "(2^2)*3*5"},
        {"8", "2^3"},
        {"7", "7"},
        {"1+0+0.5", "1+0+0.5"},
        {"x^12", "x^((2^2)*3)"},
        {"-12*x", "((2^2)*3*-1)*x"},
        {"-1*x", "-1*x"},
        {"x/60+y", "(x/((2^2)*3*5))+y"},
    };
    for (const row& c : cases) {
        test_expr e = organized(c.input);
        split_int_constants(e.t, e.n);
        EXPECT_TRUE(is_valid_expression(e.t, e.n)) << c.input;
        EXPECT_EQ(expr_to_string(e), c.expected) << c.input;
    }
}

// Every constant of "60+60+...+60" becomes 7 tokens: 62 of them take 495
// tokens with their operators, one more would take 503.
// The constant that would not fit is left as it was; those before it stay
// factored, which keeps the value.
TEST_F(IntFactorTest, SplitPastTheLimitAbortsWithAValidExpression) {
    std::string text = "60";
    for (int k = 1; k < 62; k++) text += "+60";
    test_expr fits = parse_text(text);
    split_int_constants(fits.t, fits.n);
    EXPECT_EQ(fits.n, 62 * 7 + 61);

    test_expr over = parse_text(text + "+60");
    int n = over.n;
    EXPECT_EQ(abort_code_of([&] { split_int_constants(over.t, n); }), ABORT_ERROR);
    EXPECT_TRUE(is_valid_expression(over.t, n));
    EXPECT_EQ(expr_to_string(over.t, n).substr(expr_to_string(over.t, n).size() - 3), "+60");
}

TEST_F(IntFactorTest, SplitEqSkipsEmptySpaces) {
    EXPECT_EQ(split_int_constants_eq(0), 0);
}

}  // namespace

// Integer factoring: trial division over a 2-3-5-7 wheel, and the rewrite of
// integer constants into products of their prime powers.
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "poly/poly.h"

namespace {

// Largest magnitude factored: trial division up to its square root, 10^7,
// stays quick.
constexpr double FACTOR_LIMIT = 1e14;

constexpr double wheel_primes[4] = {2.0, 3.0, 5.0, 7.0};

// Gaps between successive numbers coprime to 210 = 2*3*5*7, starting at 1:
// one turn of the wheel visits 11, 13, 17, ..., 209, 211.
constexpr double wheel_gaps[48] = {
    10, 2, 4, 2, 4, 6, 2, 6, 4, 2, 4, 6, 6, 2, 6, 4, 2, 6, 4, 6, 8, 4, 2,  4,
    2,  4, 8, 6, 4, 6, 2, 4, 6, 2, 6, 6, 4, 2, 4, 6, 2, 6, 4, 2, 4, 2, 10, 2,
};

bool has_fraction(double x) {
    double whole = 0.0;
    return std::modf(x, &whole) != 0.0;
}

void update_trial_limit() {
    trial_limit = std::sqrt(std::fabs(trial_value)) + 1.0;
}

// Tokens the factors of the last factor_one_int take in place of one constant.
int factored_length() {
    int len = -1;
    for (int j = 0; j < prime_count; j++) len += prime_power[j] > 1 ? 4 : 2;
    return len;
}

// Writes factor j (base, and exponent when above 1) at e[i], after a times
// operator at e[i - 1] for every factor but the first. Returns the index of
// the last token written.
int write_factor(token* e, int i, int j, int level) {
    if (j > 0) {
        e[i - 1] = make_operator(OP_TIMES, level);
    }
    if (prime_power[j] <= 1) {
        e[i] = make_constant(prime_base[j], level);
        return i;
    }
    e[i] = make_constant(prime_base[j], level + 1);
    e[i + 1] = make_operator(OP_POWER, level + 1);
    e[i + 2] = make_constant(prime_power[j], level + 1);
    return i + 2;
}

// 60 -> 2^2*3*5, the product one level deeper than the 60. Returns the index
// of the last token written.
int replace_by_factors(token* e, int& n, int i) {
    const int level = e[i].level + (prime_count > 1 ? 1 : 0);
    insert_gap(e, n, i + 1, factored_length() - 1);
    int last = write_factor(e, i, 0, level);
    for (int j = 1; j < prime_count; j++) last = write_factor(e, last + 2, j, level);
    return last;
}

}  // namespace

void divide_out_prime(double d) {
    while (std::fmod(trial_value, d) == 0.0) {
        if (prime_count > 0 && prime_base[prime_count - 1] == d) {
            prime_power[prime_count - 1]++;
        } else {
            prime_base[prime_count] = d;
            prime_power[prime_count] = 1;
            prime_count++;
        }
        trial_value /= d;
        update_trial_limit();
        if (trial_value <= 1.0 && trial_value >= -1.0) return;
    }
}

int factor_one_int(double value) {
    prime_count = 0;
    trial_value = value;
    if (value == 0.0) return 0;
    if (std::fabs(value) > FACTOR_LIMIT) {
        printf("Number %.14lg is too large to factor.\n", value);
        return 0;
    }
    if (has_fraction(value)) return 0;
    update_trial_limit();
    for (const double prime : wheel_primes) divide_out_prime(prime);
    // The bound is tested between whole turns only, so the last turn runs out.
    for (double d = 1.0; trial_limit >= d;) {
        poll_interrupt();  // a turn is quick, but 10^14 takes some 48 000 of them
        for (const double gap : wheel_gaps) {
            d += gap;
            divide_out_prime(d);
        }
    }
    if (has_fraction(trial_value)) {
        printf("Floating point error in factor_one_int()!\n");
        return 0;
    }
    // What is left is a prime beyond the reach of the wheel, with the sign of
    // the number, or -1. The sign is kept apart, so every other factor is a
    // prime: -2000006 -> 2*1000003*-1, not 2*-1000003.
    if (trial_value < -1.0) divide_out_prime(-trial_value);
    if (trial_value != 1.0) divide_out_prime(trial_value);
    return 1;
}

void split_int_constants(token* e, int& n) {
    for (int i = 0; i < n; i += 2) {
        if (!is_constant(e[i]) || !factor_one_int(e[i].number) || prime_count == 0) continue;
        i = replace_by_factors(e, n, i);
    }
}

int split_int_constants_eq(int k) {
    if (eq_left_len[k] < 1) return 0;
    split_int_constants(eq_left[k], eq_left_len[k]);
    split_int_constants(eq_right[k], eq_right_len[k]);
    return 1;
}

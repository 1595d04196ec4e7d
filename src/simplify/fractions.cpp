// Constants as ratios of small integers: the tolerant numeric gcd, exact
// recognition of p/q doubles, and the pass that writes such constants as p/q.
#include <cmath>
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// Any numerator or denominator at or above this magnitude makes double_to_fraction refuse the
// value.
constexpr double FRACTION_LIMIT = 10000000.0;
// Euclid steps gcd takes before it gives up and returns 0.
constexpr int GCD_MAX_STEPS = 49;

bool has_fraction(double x) {
    double whole;
    return std::modf(x, &whole) != 0.0;
}

// Index of the first divide at level from op onwards within the group, else
// the group's end.
int divisor_slot(const token* e, int n, int op, int level) {
    const int end = group_end(e, n, op, level);
    for (; op < end; op += 2) {
        if (e[op].level == level && e[op].op_code == OP_DIVIDE) return op;
    }
    return end;
}

void insert_divisor(token* e, int& n, int at, double den, int level) {
    insert_gap(e, n, at, 2);
    e[at] = make_operator(OP_DIVIDE, level);
    e[at + 1] = make_constant(den, level);
}

// Rewrites the constant at i as num/den; returns the next operand to visit.
// 0.75*x*y/z -> 3*x*y/4/z;  0.5*x -> x/2;  x + 0.5 -> x + (1/2);  0.5/x -> 1/2/x
int write_fraction(token* e, int& n, int i, double num, double den) {
    const int level = e[i].level;
    // Coefficient case: the constant multiplies the rest of its group, so its denominator becomes
    // a divisor at the group's first divide at this level, or at the group's end. A numerator of 1
    // drops the "1*", and index i then already holds the next operand.
    const bool coefficient = i + 1 < n && e[i + 1].level == level && e[i + 1].op_code == OP_TIMES;
    if (coefficient) {
        const bool unit = num == 1.0;
        if (unit) {
            remove_tokens(e, n, i, 2);
        } else {
            e[i].number = num;
        }
        insert_divisor(e, n, divisor_slot(e, n, i + 1, level), den, level);
        return unit ? i : i + 2;
    }
    const bool alone = n == 1;
    const bool before_divide =
        i + 1 < n && e[i + 1].level == level && e[i + 1].op_code == OP_DIVIDE;
    e[i].number = num;
    insert_divisor(e, n, i + 1, den, level);
    // Otherwise num/den becomes its own group one level deeper. This is not done when it is the
    // whole expression or is itself divided further on, because left-to-right division already
    // reads 1/2/x correctly.
    if (!alone && !before_divide) {
        for (int k = i; k < i + 3; k++) e[k].level++;
    }
    return i + 2;
}

}  // namespace

// Rounds halves away from zero: 2.5 -> 3, -2.5 -> -3.
double round_whole(double x) {
    return std::trunc(x < 0.0 ? x - 0.5 : x + 0.5);
}

double exact_remainder(double large, double small) {
    const double quotient = std::trunc(large / small);
    // Below 2^52 the quotient is a whole number that fma uses with one rounding, so large -
    // q*small is exact. A quotient rounded up gives a negative r, which adding small wraps back.
    if (!(quotient < 0x1p52)) return std::fmod(large, small);
    const double r = std::fma(-quotient, small, large);
    return r < 0.0 ? r + small : r;
}

double gcd(double a, double b) {
    a = std::fabs(a);
    b = std::fabs(b);
    double large = a > b ? a : b;
    double small = a > b ? b : a;
    // The tolerance grows with the larger magnitude. A smaller value within twice the tolerance of
    // 0 counts as zero, and the result is 0, meaning no gcd.
    const double tol = epsilon * large;
    if (small <= 2.0 * tol) return 0.0;
    for (int step = 1; step <= GCD_MAX_STEPS; step++) {
        gcd_steps = step;
        const double r = exact_remainder(large, small);
        // A remainder within tolerance of 0 or of small ends the loop with small as the gcd. For
        // gcd(1, 0.75), r is 0.25 and then 0, so the result is 0.25. gcd_steps keeps the count for
        // the last call.
        if (r <= tol || small - r <= tol) return small;
        large = small;
        small = r;
    }
    return 0.0;
}

int double_to_fraction(double x, double& num, double& den) {
    num = x;
    den = 1.0;
    if (!has_fraction(x)) return 0;
    // For x = p/q, gcd(1, x) is 1/q. With x = 0.75, g is 0.25, p = 3 and q = 4, and gcd(3, 4) = 1,
    // so the result is 3/4.
    const double g = gcd(1.0, x);
    if (g <= epsilon) return 0;
    double p = round_whole(x / g);
    double q = round_whole(1.0 / g);
    if (std::fabs(p) >= FRACTION_LIMIT || q >= FRACTION_LIMIT || q < 1.5) return 0;
    const double h = gcd(p, q);
    if (has_fraction(h)) {
        printf("Error in gcd() function!\n");
        return 0;
    }
    if (h > 1.0) {
        p /= h;
        q /= h;
    }
    // The fraction is accepted only when p/q reproduces x bit for bit.
    if (p / q != x) return 0;
    num = p;
    den = q;
    return 1;
}

// True only when the exponent is exactly p/q with q odd; negative then reports an odd p. For 1/3,
// a negative base keeps its sign, as in (-8)^(1/3) -> -2.
bool is_real_odd_root(double exponent, bool& negative) {
    double p = 0.0;
    double q = 0.0;
    if (!double_to_fraction(exponent, p, q) || is_even(q)) return false;
    negative = !is_even(p);
    return true;
}

// Visits operands at even indices and skips constants that are already divisors, so a written
// denominator is never rewritten. Each rewrite inserts two tokens, hence the capacity check before
// it.
void make_fractions(token* e, int& n) {
    int i = 0;
    while (i < n) {
        const token& t = e[i];
        const bool divisor = i > 0 && e[i - 1].level == t.level && e[i - 1].op_code == OP_DIVIDE;
        double num, den;
        if (t.kind != TOK_CONSTANT || divisor || !double_to_fraction(t.number, num, den)) {
            i += 2;
            continue;
        }
        if (n + 2 > MAX_EXPR_TOKENS) error_too_big();
        i = write_fraction(e, n, i, num, den);
    }
}

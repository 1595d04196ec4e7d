// Constant folding: every constant directly at a group's level is combined
// into the group's first constant, including real and imaginary roots of
// negative constants.
#include <cmath>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// What became of a negative base raised to a fractional exponent.
enum class root_result { real, imaginary, left_alone };

// (-8)^(1/3) -> -2;  (-4)^0.5 -> 2*i#;  (-2)^0.3 -> 2^0.3*i#^0.6.
// value is the negative base at first. A real root is left in value for the
// caller to store; the imaginary forms are written in place (growing n by 0
// or 2). The exponent is read as a fraction p/q only here: double_to_fraction
// succeeds only when p/q is the exponent to the last bit, so for any other
// pair the conversion would change nothing.
root_result fold_negative_root(token* e, int& n, int first, int level, bool make_imaginary,
                               double& value, double exponent) {
    bool negative = false;
    const bool real = is_real_odd_root(exponent, negative);
    double magnitude = pow(-value, exponent);
    if (std::isinf(magnitude)) math_error(math_fault::overflow);
    if (real) {
        value = negative ? -magnitude : magnitude;
        return root_result::real;
    }
    if (!make_imaginary) return root_result::left_alone;
    if (exponent == 0.5) {
        e[first] = make_constant(magnitude, level);
        e[first + 1] = make_operator(OP_TIMES, level);
        e[first + 2] = make_variable(VB_I, level + 1);
        return root_result::imaginary;
    }
    insert_gap(e, n, first, 2);
    e[first] = make_constant(magnitude, level);
    e[first + 1] = make_operator(OP_TIMES, level);
    e[first + 2] = make_variable(VB_I, level + 1);
    e[first + 3] = make_operator(OP_POWER, level + 1);
    e[first + 4] = make_constant(check_fp_result(2.0 * exponent), level + 1);
    return root_result::imaginary;
}

// Whether the token after i is an operator at level (i itself is not one).
bool next_at_level(const token* e, int n, int i, int level) {
    return e[i].kind != TOK_OPERATOR && i + 1 < n && e[i + 1].level == level;
}

// What fold_pair did with one constant of a group.
enum class pair_result { folded, skipped, imaginary, stopped };

// c1 op c2 -> c3, for the group's first constant at first and the constant
// at i: the result goes into the first constant and the second goes with its
// operator. A negative base with a fractional exponent may instead be
// rewritten with i# (imaginary) or left for the whole group (stopped).
// Kept inside the folding walk: called out of line it costs the numeric
// integration, which folds a handful of constants per point, a tenth more.
[[gnu::always_inline]] inline pair_result fold_pair(token* e, int& n, int start, int first, int i,
                                                    int level, bool make_imaginary) {
    const int op = e[i - 1].op_code;
    double value = e[first].number;
    double exponent = e[i].number;
    int16_t no_front = 0;
    int16_t& front = first > start ? e[first - 1].op_code : no_front;
    if (!calc(front, value, op, exponent)) return pair_result::skipped;
    if (op == OP_POWER && !domain_error_ok) {
        switch (fold_negative_root(e, n, first, level, make_imaginary, value, exponent)) {
            case root_result::real:
                break;
            case root_result::imaginary:
                return pair_result::imaginary;
            case root_result::left_alone:
                return pair_result::stopped;
        }
    }
    e[first].number = value;
    domain_error_ok = false;
    remove_tokens(e, n, i - 1, 2);
    return pair_result::folded;
}

// x + 2 + y + 3 -> x + 5 + y;  x / 4 * 2 -> x * 0.5;  5 ! 0 -> 120.
// fold_constants' worker for the group at level that starts at start.
int fold_level(token* e, int& n, int start, int level, bool make_imaginary) {
    int first = -1;
    int changed = 0;
    int i = start;
    while (i < n && e[i].level >= level) {
        if (e[i].level > level) {
            changed |= fold_level(e, n, i, level + 1, make_imaginary);
            // A group that collapsed to one constant now sits at this level
            // and is looked at again, so it folds with its neighbours;
            // otherwise the walk steps over the group's operators.
            if (e[i].level > level) {
                i++;
                while (i < n && e[i].level > level) i += 2;
            }
            continue;
        }
        // The token here sits at level: an operand, or an operator of the
        // group, which folds nothing. An operand followed by such an operator
        // is stepped over with it.
        if (!is_constant(e[i])) {
            i += next_at_level(e, n, i, level) ? 2 : 1;
            continue;
        }
        if (first < 0) {
            first = i;
            i += next_at_level(e, n, i, level) ? 2 : 1;
            continue;
        }
        switch (fold_pair(e, n, start, first, i, level, make_imaginary)) {
            case pair_result::folded:
                changed |= 1;
                i--;  // the token that followed the pair
                break;
            case pair_result::skipped:
                i++;
                break;
            case pair_result::imaginary:
                return changed | 2;
            case pair_result::stopped:
                return changed;
        }
    }
    if (start + 1 >= n || e[start + 1].level < level) {
        e[start].level = static_cast<int16_t>(level > 1 ? level - 1 : 1);
    }
    return changed;
}

}  // namespace

int fold_constants(token* e, int& n, const fold_options& opts) {
    return fold_level(e, n, 0, 1, opts.make_imaginary);
}

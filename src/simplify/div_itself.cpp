// Division by itself: cancels a divisor against an equal multiplied factor
// of the same product.
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// Replaces the operand start..end-1 by the single constant value at level.
void replace_operand(token* e, int& n, int start, int end, double value, int level) {
    remove_tokens(e, n, start + 1, end - start - 1);
    e[start] = make_constant(value, level);
}

// Start of the first multiplied factor of the group at start that equals the
// divisor div_start..div_end-1, or -1; stores the factor's end in f_end.
// Divisors themselves are never candidates.
int find_equal_factor(const token* e, int n, int start, int level, int div_start, int div_end,
                      int& f_end) {
    int last_op = 0;
    int i = start;
    while (i < n && e[i].level >= level) {
        if (is_operator(e[i]) && e[i].level == level) {
            last_op = e[i].op_code;
            i++;
            continue;
        }
        f_end = operand_end(e, n, i, level);
        if (last_op != OP_DIVIDE &&
            compare_exprs(e + div_start, div_end - div_start, e + i, f_end - i, sign_differs)) {
            return i;
        }
        i = f_end;
    }
    return -1;
}

// Cancels the divisor after the divide at r against the first equal factor.
// Returns 1 when it did; the operator now at r is then the one that followed
// the divisor.
int cancel_divisor(token* e, int& n, int start, int level, int r) {
    const int div_end = operand_end(e, n, r + 1, level);
    int f_end = 0;
    const int f_start = find_equal_factor(e, n, start, level, r + 1, div_end, f_end);
    if (f_start < 0) return 0;
    const double unit = sign_differs ? -1.0 : 1.0;
    if (f_start < r) {
        replace_operand(e, n, f_start, f_end, unit, level);
        r -= f_end - f_start - 1;
        remove_tokens(e, n, r, div_end - (f_end - f_start - 1) - r);
    } else {
        remove_tokens(e, n, r, div_end - r);
        const int shift = div_end - r;
        replace_operand(e, n, f_start - shift, f_end - shift, unit, level);
    }
    return 1;
}

int div_itself_in_group(token* e, int& n, int start, int level, const void*) {
    return div_itself(e, n, start, level);
}

}  // namespace

// x*y/x -> 1*y;  x*y/(-1*x) -> -1*y;  a/b*b -> a*1
int div_itself(token* e, int& n, int start, int level) {
    int changed = visit_subgroups(e, n, start, level, div_itself_in_group, nullptr);
    for (int r = start + 1; r < n && e[r].level >= level;) {
        if (!is_operator(e[r])) {
            printf("Optimization error.  (div_itself())\n");
            return changed;
        }
        if (e[r].level > level || e[r].op_code == OP_TIMES) {
            r += 2;
            continue;
        }
        if (e[r].op_code != OP_DIVIDE) break;
        if (cancel_divisor(e, n, start, level, r)) {
            changed = 1;
        } else {
            r += 2;
        }
    }
    return changed;
}

int div_itself(token* e, int& n) {
    return div_itself(e, n, 0, 1);
}

// Pulling the smallest constant coefficient out of a sum.
#include <cmath>

#include "core/core.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// What one term offers as the coefficient to pull out.
struct coefficient {
    double size;             // absolute value; 1.0 when the term has none
    bool negative_constant;  // it came from a constant below 0
};

coefficient from_constant(double value) {
    return {std::fabs(value), value < 0.0};
}

// A lone constant gives itself; a product (the last operator one level down
// is a times or divide) gives its first constant one level down, wherever it
// stands; everything else gives 1.
coefficient term_coefficient(const token* e, int start, int end, int level) {
    if (end - start == 1) {
        return is_constant(e[start]) ? from_constant(e[start].number) : coefficient{1.0, false};
    }
    const int inner = level + 1;
    int last_op = 0;
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == inner) last_op = e[op].op_code;
    }
    if (last_op != OP_TIMES && last_op != OP_DIVIDE) return {1.0, false};
    for (int k = start; k < end; k += 2) {
        if (is_constant(e[k]) && e[k].level == inner) return from_constant(e[k].number);
    }
    return {1.0, false};
}

// The constant a term starts with: the term itself, or a constant
// multiplying or dividing the rest; 1.0 otherwise.
double leading_coefficient(const token* e, int start, int end, int level) {
    if (end - start == 1) return is_constant(e[start]) ? e[start].number : 1.0;
    const token& op = e[start + 1];
    if (is_constant(e[start]) && op.level == level + 1 &&
        (op.op_code == OP_TIMES || op.op_code == OP_DIVIDE)) {
        return e[start].number;
    }
    return 1.0;
}

// At the top level, without any_sum, every term must be a whole multiple of
// c (and with c below 1 exactly c in size): 2*x + 3*y keeps its form.
bool all_multiples(const token* e, int n, int loc, int level, double c) {
    for (int start = loc;;) {
        const int end = operand_end(e, n, start, level);
        const double k = leading_coefficient(e, start, end, level);
        if (c < 1.0 && std::fabs(k) != c) return false;
        if (std::fmod(k / c, 1.0) != 0.0) return false;
        if (!has_next_operand(e, n, end, level)) return true;
        start = end + 1;
    }
}

void raise_levels(token* e, int start, int end) {
    for (int k = start; k < end; k++) e[k].level++;
}

// (T1 ± T2 ...) -> (T1/c ± T2/c ...)*c, in place.
void divide_out(token* e, int& n, int loc, int level, double c) {
    int end = loc;
    for (int start = loc;; start = end + 1) {
        end = operand_end(e, n, start, level);
        raise_levels(e, start, end);
        insert_gap(e, n, end, 2);
        e[end] = make_operator(OP_DIVIDE, level + 1);
        e[end + 1] = make_constant(c, level + 1);
        end += 2;
        if (!has_next_operand(e, n, end, level)) break;
    }
    raise_levels(e, loc, end);
    insert_gap(e, n, end, 2);
    e[end] = make_operator(OP_TIMES, level);
    e[end + 1] = make_constant(c, level);
}

// 2*x + 4*y -> (2*x/2 + 4*y/2)*2;  -2*x - 4*y -> (-2*x/-2 - 4*y/-2)*-2.
int extract_in_group(token* e, int& n, int loc, int level, const void* ctx) {
    const bool any_sum = *static_cast<const bool*>(ctx);
    if (visit_subgroups(e, n, loc, level, extract_in_group, ctx, {.first_change_only = true}))
        return 1;
    const int op = group_operator(e, n, loc, level);
    if (op != OP_PLUS && op != OP_MINUS) return 0;

    double c = 0.0;
    bool negate = true;
    int operators = 0;
    for (int start = loc;;) {
        const int end = operand_end(e, n, start, level);
        const coefficient k = term_coefficient(e, start, end, level);
        if (start == loc) {
            c = k.size;
            negate = k.negative_constant;
        } else if (k.size < c) {
            c = k.size;
        }
        if (!has_next_operand(e, n, end, level)) break;
        if (e[end].op_code != OP_MINUS) negate = false;
        operators++;
        start = end + 1;
    }
    if (!negate && c == 1.0) return 0;
    // A zero coefficient would divide every term by zero.
    if (c == 0.0) return 0;
    if (!any_sum && level == 1 && !all_multiples(e, n, loc, level, c)) return 0;
    if (negate) c = -c;
    if (operators * 2 + n + 4 > MAX_EXPR_TOKENS) error_too_big();
    divide_out(e, n, loc, level, c);
    return 1;
}

}  // namespace

int extract_constant_factor(token* e, int& n, const constant_factor_options& opts) {
    return extract_in_group(e, n, 0, 1, &opts.any_sum);
}

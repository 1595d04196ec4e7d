// Division by a complex number: multiplied out by the conjugate over the
// squared modulus, so that no i# remains in a divisor.
#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// Where the single i# of a divisor sum stands.
struct imaginary_term {
    int unit = -1;        // index of the i#
    int term_start = -1;  // first token of the term holding it
    int term_end = -1;    // one past the term's last token
};

// Finds the divisor's one i# as a term of the sum or a plain factor of a
// product term. False for a divisor that is not a sum, holds i# twice or
// holds it deeper (x / (a + (b + i#)^2) is left to other passes).
bool find_imaginary_term(const token* e, int divisor_start, int divisor_end, int level,
                         imaginary_term& found) {
    int last_op = 0;
    int term_start = divisor_start;
    found = imaginary_term{};
    for (int j = divisor_start; j < divisor_end; j++) {
        if (is_operator(e[j]) && e[j].level == level + 1) {
            last_op = e[j].op_code;
            if (found.unit < 0) {
                term_start = j + 1;
            } else if (found.term_end < 0) {
                found.term_end = j;
            }
        } else if (is_imaginary_unit(e[j])) {
            if (found.unit >= 0) return false;
            found.unit = j;
            found.term_start = term_start;
        }
    }
    if (found.unit < 0 || (last_op != OP_PLUS && last_op != OP_MINUS)) return false;
    if (found.term_end < 0) found.term_end = divisor_end;
    const int unit_level = e[found.unit].level;
    if (unit_level == level + 1) return true;
    if (unit_level != level + 2) return false;
    if (found.unit > found.term_start &&
        (!is_operator(e[found.unit - 1]) || e[found.unit - 1].op_code != OP_TIMES)) {
        return false;
    }
    if (found.unit + 1 < found.term_end) {
        const token& after = e[found.unit + 1];
        if (!is_operator(after) || (after.op_code != OP_TIMES && after.op_code != OP_DIVIDE)) {
            return false;
        }
    }
    return true;
}

// Appends a copy of e[first, last) to block at *len with every level raised
// by two and the i# replaced by unit_value, then "^ 2" at level.
void append_squared(token* block, int& len, const token* e, int first, int last, double unit_value,
                    int level) {
    for (int j = first; j < last; j++) {
        token t = e[j];
        if (is_imaginary_unit(t)) t = make_constant(unit_value, t.level);
        t.level = static_cast<int16_t>(t.level + 2);
        block[len++] = t;
    }
    block[len++] = make_operator(OP_POWER, level);
    block[len++] = make_constant(2.0, level);
}

}  // namespace

// x/i# -> x*-1*i#;  x/(a+b*i#) -> x/((a+b*0)^2+(b*1)^2)*(a+b*(-1*i#)).
int complex_division(token* e, int& n) {
    for (int k = 1; k + 1 < n; k += 2) {
        if (!is_operator(e[k]) || e[k].op_code != OP_DIVIDE) continue;
        const int level = e[k].level;
        if (is_imaginary_unit(e[k + 1]) && e[k + 1].level == level) {
            insert_gap(e, n, k, 2);
            e[k] = make_operator(OP_TIMES, level);
            e[k + 1] = make_constant(-1.0, level);
            e[k + 2] = make_operator(OP_TIMES, level);
            return 1;
        }
        int divisor_end = k + 1;
        while (divisor_end < n && e[divisor_end].level > level) divisor_end++;
        imaginary_term term;
        if (!find_imaginary_term(e, k + 1, divisor_end, level, term)) continue;

        const int divisor_len = divisor_end - (k + 1);
        const int term_len = term.term_end - term.term_start;
        // The modulus block, the divide in front of it and the -1 * of the
        // conjugate.
        const int block_len = divisor_len + term_len + 5;
        if (n + block_len + 1 + 2 > MAX_EXPR_TOKENS) error_too_big();

        int len = 0;
        append_squared(scratch_expr, len, e, k + 1, divisor_end, 0.0, level + 2);
        scratch_expr[len++] = make_operator(OP_PLUS, level + 1);
        append_squared(scratch_expr, len, e, term.term_start, term.term_end, 1.0, level + 2);

        const int unit_level = e[term.unit].level + 1;
        insert_gap(e, n, term.unit, 2);
        e[term.unit] = make_constant(-1.0, unit_level);
        e[term.unit + 1] = make_operator(OP_TIMES, unit_level);
        e[term.unit + 2].level = static_cast<int16_t>(unit_level);

        insert_gap(e, n, k, len + 1);
        block_move(e + k + 1, scratch_expr, len);
        e[k] = make_operator(OP_DIVIDE, level);
        e[k + 1 + len].op_code = OP_TIMES;
        return 1;
    }
    return 0;
}

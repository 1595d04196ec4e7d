// Integrity checks of the token format, with the canonical reordering of sums
// and products that the check walk does on its way, and the non-aborting
// validator used by tests and the internal-checks build.
#include <cstdio>

#include "core/core.h"
#include "simplify/simplify.h"

namespace {

// Both the group walk and the level walk inside it find broken parentheses.
constexpr char PARENS_CORRUPT[] = "Expression is corrupt!  (Parenthesis incorrect)\n";

// Plus and minus mix freely, as do times and divide; a power or factorial
// shares its level with nothing.
bool same_class(int a, int b) {
    return (is_additive(a) && is_additive(b)) || (is_multiplicative(a) && is_multiplicative(b));
}

// Moves the run from..to-1 to just before index at (at < from) through
// scratch_expr.
void move_run_before(token* e, int at, int from, int to) {
    const int len = to - from;
    block_move(scratch_expr, e + from, len);
    block_move(e + at + len, e + at, from - at);
    block_move(e + at, scratch_expr, len);
}

// -2 - x + y -> y - x + -2;  -2*a - x + y -> y - x + -2*a
int lead_with_plus_term(token* e, int n, int start, int end, int level) {
    const token& first = e[start];
    if (first.kind != TOK_CONSTANT || first.number >= 0.0) return 0;
    const bool coefficient =
        start + 1 < n && e[start + 1].level == level + 1 && is_multiplicative(e[start + 1].op_code);
    if (first.level != level && !coefficient) return 0;
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && e[op].op_code == OP_PLUS) {
            swap_terms(e, n, level, start, op + 1);
            return 1;
        }
    }
    return 0;
}

// a/b*c/d*e -> a*c*e/b/d
int factors_before_divisors(token* e, int start, int end, int level) {
    int anchor = -1;
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && e[op].op_code == OP_DIVIDE) {
            anchor = op;
            break;
        }
    }
    if (anchor < 0) return 0;
    int changed = 0;
    for (int op = anchor + 2; op < end; op += 2) {
        if (e[op].level != level || e[op].op_code != OP_TIMES) continue;
        const int moved_end = operand_end(e, end, op + 1, level);
        move_run_before(e, anchor, op, moved_end);
        anchor += moved_end - op;
        op = moved_end - 2;
        changed = 1;
    }
    return changed;
}

// check_expression's worker for the group at level that starts at start.
int check_level(token* e, int n, int start, int level) {
    if (start % 2 != 0) {
        printf("%s", PARENS_CORRUPT);
        abort_to_prompt(ABORT_ABRUPT);
    }
    int cls = 0;
    int changed = 0;
    int i = start;
    while (i < n) {
        const token& t = e[i];
        if (t.level < level) {
            if (t.kind != TOK_OPERATOR) {
                printf("%s", PARENS_CORRUPT);
                abort_to_prompt(ABORT_ABRUPT);
            }
            break;
        }
        if (t.level > level) {
            changed |= check_level(e, n, i, level + 1);
            // The run just checked ends at an operator: step over operators.
            i++;
            while (i < n && e[i].level > level) i += 2;
            continue;
        }
        if ((t.kind == TOK_OPERATOR) != (i % 2 == 1)) {
            printf("Expression is corrupt!  (operator in wrong place)\n");
            abort_to_prompt(ABORT_ABRUPT);
        }
        if (t.kind == TOK_OPERATOR) {
            if (cls == 0) {
                cls = t.op_code;
            } else if (!same_class(cls, t.op_code)) {
                printf("Expression is corrupt!  (Incompatible operators on same level)\n");
                abort_to_prompt(ABORT_ABRUPT);
            }
        }
        i++;
    }
    const int end = i;
    if (is_additive(cls)) {
        if (lead_with_plus_term(e, n, start, end, level)) return 1;
    } else if (is_multiplicative(cls)) {
        changed |= factors_before_divisors(e, start, end, level);
    }
    return changed;
}

}  // namespace

void swap_terms(token* e, int n, int level, int first, int second) {
    const int first_end = operand_end(e, n, first, level);
    const int second_end = operand_end(e, n, second, level);
    const int first_len = first_end - first;
    const int middle_len = second - first_end;
    const int second_len = second_end - second;
    block_move(scratch_expr, e + second, second_len);
    block_move(scratch_expr + second_len, e + first_end, middle_len);
    block_move(scratch_expr + second_len + middle_len, e + first, first_len);
    block_move(e + first, scratch_expr, second_end - first);
}

int check_expression(token* e, int n) {
    static unchanged_memo in_order(false);
    return unless_unchanged(in_order, e, n, [&] { return check_level(e, n, 0, 1); });
}

bool is_valid_expression(const token* e, int n) {
    if (n < 1 || n % 2 == 0 || n > MAX_EXPR_TOKENS) return false;
    for (int i = 0; i < n; i++) {
        const token& t = e[i];
        if (t.level < 1) return false;
        const bool operand_place = i % 2 == 0;
        if (operand_place) {
            if (t.kind != TOK_CONSTANT && t.kind != TOK_VARIABLE) return false;
            continue;
        }
        if (t.kind != TOK_OPERATOR || t.op_code < OP_PLUS || t.op_code > OP_FACTORIAL) return false;
        if (e[i - 1].level < t.level || e[i + 1].level < t.level) return false;
    }
    // Each operator is checked against the later operators at its own level
    // within its group, so every pair in a group is seen once.
    for (int op = 1; op < n; op += 2) {
        const int level = e[op].level;
        for (int k = op + 1; k < n && e[k].level >= level; k++) {
            if (k % 2 == 0 || e[k].level != level) continue;
            if (!same_class(e[op].op_code, e[k].op_code)) return false;
        }
    }
    return true;
}

// Level normalization: removes redundant depth, merges nested sums and nested
// products into their parents and distributes a negation over a sum.
#include <cstdio>

#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"

namespace {

// The last expression organize produced, which it would leave as it is.
unchanged_memo organized(false);

bool is_minus_one(const token& t) {
    return t.kind == TOK_CONSTANT && t.number == -1.0;
}

// The group starting at loc that is to sit at level: it ends at the first
// operator below level. Its shallowest level (min) is where its own
// operators sit; first_op is the first of them and op_count counts them up
// to two. One scan finds all of it.
struct group_shape {
    int last;      // index of the group's last token
    int min;       // shallowest level in the group
    int first_op;  // first operator at min, -1 when none
    int op_count;  // operators at min, at most 2
};

group_shape scan_group(const token* e, int n, int loc, int level) {
    group_shape g{.last = loc, .min = e[loc].level, .first_op = -1, .op_count = 0};
    int op = loc + 1;
    for (; op < n; op += 2) {
        const int op_level = e[op].level;
        if (op_level > g.min) continue;
        if (op_level < level) break;
        if (op_level < g.min) {
            g.min = op_level;
            g.first_op = op;
            g.op_count = 1;
        } else if (g.op_count < 2 && g.op_count++ == 0) {
            g.first_op = op;
        }
    }
    g.last = op - 1;
    return g;
}

// Whether the group loc..last at level, a term of a sum with one operator
// (at first_op), is -1 times X (or X times or divided by -1); X*-1 and X/-1
// are rewritten in place as -1*X.
// x*-1 -> -1*x;  x/-1 -> -1*x
bool rewrite_negation(token* e, int loc, int last, int level, int first_op) {
    if (first_op == loc + 1 && e[first_op].op_code == OP_TIMES && is_minus_one(e[loc])) {
        return true;
    }
    if (first_op != last - 1 || !is_multiplicative(e[first_op].op_code) || !is_minus_one(e[last])) {
        return false;
    }
    block_move(e + loc + 2, e + loc, last - 1 - loc);
    e[loc] = make_constant(-1.0, level);
    e[loc + 1] = make_operator(OP_TIMES, level);
    return true;
}

// Most terms are no negation: only a -1 at either end of the group can make
// one, and that is looked at before anything else.
inline bool take_negation(token* e, int loc, int last, int level, int first_op) {
    return (is_minus_one(e[loc]) || is_minus_one(e[last])) &&
           rewrite_negation(e, loc, last, level, first_op);
}

// The last index of the group starting at loc when all its tokens sit at
// level (plain operands and its own operators), else -1.
int flat_group_last(const token* e, int n, int loc, int level) {
    if (e[loc].level != level) return -1;
    int op = loc + 1;
    for (; op < n && e[op].level >= level; op += 2) {
        if (e[op].level != level || e[op + 1].level != level) return -1;
    }
    return op - 1;
}

// Normalizes the group starting at operand index loc so that it sits at
// level; stores the group's last index in end_out. parent_op is the class of
// the enclosing group (0 at the top). Returns the first op_code at level.
int organize_sub(token* e, int n, int loc, int level, int& end_out, int parent_op) {
    const group_shape g = scan_group(e, n, loc, level);
    const int last = g.last;
    end_out = last;
    if (last == loc) {
        // A lone operand sits at the level of the operator that uses it.
        e[loc].level = static_cast<int16_t>(level > 1 ? level - 1 : 1);
        return 0;
    }
    if (g.min > level) {
        for (int k = loc; k <= last; k++)
            e[k].level = static_cast<int16_t>(e[k].level - (g.min - level));
    }
    const int op_count = g.op_count;
    const int first_op = g.first_op;
    int op = first_op < 0 ? 0 : e[first_op].op_code;
    const bool neg =
        op_count == 1 && is_additive(parent_op) && take_negation(e, loc, last, level, first_op);

    // (a+b)+c -> a+b+c;  a-(b-c) -> a-b+c;  a/(b/c) -> a/b*c;
    // c + -1*(a+b) -> c + (-1*a) - b
    int i = loc;
    while (i <= last) {
        if (e[i].level <= level) {
            i += 2;
            continue;
        }
        if (i + 1 >= n || e[i + 1].level <= level) {
            // A lone operand: what organize_sub would do with it, in place.
            e[i].level = static_cast<int16_t>(level);
            i += 2;
            continue;
        }
        int group_end = flat_group_last(e, n, i, level + 1);
        int inner_op;
        if (group_end >= 0) {
            // Plain operands: all organize_sub would do there is look for a
            // negation.
            inner_op = e[i + 1].op_code;
            if (group_end == i + 2 && is_additive(op))
                take_negation(e, i, group_end, level + 1, i + 1);
        } else {
            inner_op = organize_sub(e, n, i, level + 1, group_end, op);
        }
        const int before = i - 1 >= loc ? e[i - 1].op_code : 0;
        if (is_additive(inner_op) && (neg || is_additive(op))) {
            lower_group(e + i, e + group_end, level, before == OP_MINUS || neg);
            if (neg) {
                enclose_operator(e, group_end + 1, loc + 1);
                int ignored;
                organize_sub(e, n, loc, level + 1, ignored, OP_PLUS);
                op = inner_op;
            }
        } else if (is_multiplicative(inner_op) && is_multiplicative(op)) {
            lower_group(e + i, e + group_end, level, before == OP_DIVIDE);
        }
        i = group_end + 2;
    }
    return op;
}

}  // namespace

void lower_group(token* first, token* last, int level, bool flip) {
    for (token* t = first; t <= last; t++) {
        t->level--;
        if (!flip || t->kind != TOK_OPERATOR || t->level != level) continue;
        switch (t->op_code) {
            case OP_PLUS:
                t->op_code = OP_MINUS;
                break;
            case OP_MINUS:
                t->op_code = OP_PLUS;
                break;
            case OP_TIMES:
                t->op_code = OP_DIVIDE;
                break;
            case OP_DIVIDE:
                t->op_code = OP_TIMES;
                break;
            default:
                break;
        }
    }
}

int organize(token* e, int n) {
    if (n <= 0 || n % 2 == 0) {
        printf("Organize called with bad expression size!  n = %d\n", n);
        abort_to_prompt(ABORT_ABRUPT);
    }
    if (n > MAX_EXPR_TOKENS) {
        printf("Memory leak detected!\n");
        printf("Please report this equation to the author.\n");
        debug_expr(1, e, n);
        abort_to_prompt(ABORT_ABRUPT);
    }
    if (organized.holds(e, n)) return organized.value();
    int end;
    const int op = organize_sub(e, n, 0, 1, end, 0);
    organized.remember_output(e, n, op);
    return op;
}

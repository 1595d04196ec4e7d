// Pair walkers: every pair of terms of a sum or factors of a product, the
// walk into inner groups, and the helpers pair routines build their result with.
#include "core/core.h"
#include "simplify/simplify.h"

namespace {

bool is_of_class(int op, group_class cls) {
    if (cls == group_class::sum) return op == OP_PLUS || op == OP_MINUS;
    return op == OP_TIMES || op == OP_DIVIDE;
}

struct pair_walk {
    group_class cls;
    pair_routine try_pair;
    const void* ctx;
    operand_key key;
};

// The key of each operand of the group at level starting at loc, in order.
void key_operands(const token* e, int n, int loc, int level, operand_key key, uint64_t* keys) {
    for (int i = loc, k = 0;; k++) {
        const int end = operand_end(e, n, i, level);
        keys[k] = key(e + i, end - i);
        if (!has_next_operand(e, n, end, level)) return;
        i = end + 1;
    }
}

// Returns 1 when any pair combined. After a success the walk stays on the
// same first operand, whose extent has changed, and starts over with the
// operand just after it. Pairs whose keys differ are not tried.
int try_all_pairs(token* e, int& n, int loc, int level, const pair_walk& walk) {
    uint64_t keys[MAX_EXPR_TOKENS / 2 + 1];
    if (walk.key) key_operands(e, n, loc, level, walk.key, keys);
    int changed = 0;
    for (int i1 = loc, k1 = 0;; k1++) {
        int e1 = operand_end(e, n, i1, level);
        for (int i2 = e1 + 1, k2 = k1 + 1; has_next_operand(e, n, i2 - 1, level);) {
            const int e2 = operand_end(e, n, i2, level);
            if ((!walk.key || keys[k1] == keys[k2]) &&
                walk.try_pair(e, n, loc, i1, e1 - i1, i2, e2 - i2, level + 1, walk.ctx)) {
                changed = 1;
                if (walk.key) key_operands(e, n, loc, level, walk.key, keys);
                e1 = operand_end(e, n, i1, level);
                i2 = e1 + 1;
                k2 = k1 + 1;
            } else {
                i2 = e2 + 1;
                k2++;
            }
        }
        if (!has_next_operand(e, n, e1, level)) return changed;
        i1 = e1 + 1;
    }
}

int walk_group(token* e, int& n, int loc, int level, const pair_walk& walk);

int walk_inner_group(token* e, int& n, int loc, int level, const void* ctx) {
    return walk_group(e, n, loc, level, *static_cast<const pair_walk*>(ctx));
}

int walk_group(token* e, int& n, int loc, int level, const pair_walk& walk) {
    if (is_of_class(group_operator(e, n, loc, level), walk.cls) &&
        try_all_pairs(e, n, loc, level, walk)) {
        return 1;
    }
    return visit_subgroups(e, n, loc, level, walk_inner_group, &walk);
}

void put_token(term_builder& b, const token& t) {
    if (b.len >= MAX_EXPR_TOKENS) error_too_big();
    b.out[b.len++] = t;
}

}  // namespace

int group_pairs_walk(token* e, int& n, int loc, int level, group_class cls, pair_routine try_pair,
                     const void* ctx, operand_key key) {
    return walk_group(e, n, loc, level, {cls, try_pair, ctx, key});
}

int visit_subgroups(token* e, int& n, int loc, int level, group_visitor visit, const void* ctx,
                    const visit_options& opts) {
    int changed = 0;
    // Operand by operand: a deeper run always opens at an operand, and its
    // extent is read after the visit, which may have resized it.
    for (int i = loc; i < n;) {
        if (e[i].level > level && visit(e, n, i, level + 1, ctx)) {
            changed = 1;
            if (opts.first_change_only) return 1;
        }
        const int op = operand_end(e, n, i, level);
        if (!has_next_operand(e, n, op, level)) break;
        i = op + 1;
    }
    return changed;
}

int group_operator(const token* e, int n, int loc, int level) {
    for (int op = loc + 1; op < n; op += 2) {
        if (e[op].level < level) return 0;
        if (e[op].level == level) return e[op].op_code;
    }
    return 0;
}

int group_end(const token* e, int n, int from, int level) {
    while (from < n && e[from].level >= level) from++;
    return from;
}

int operand_end(const token* e, int n, int start, int level) {
    int op = start + 1;
    while (op < n && e[op].level > level) op += 2;
    return op < n ? op : n;
}

bool has_next_operand(const token* e, int n, int op, int level) {
    return op < n && e[op].level == level;
}

int factor_end(const token* e, int end, int start, int level) {
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && (e[op].op_code == OP_TIMES || e[op].op_code == OP_DIVIDE)) {
            return op;
        }
    }
    return end;
}

int factor_operator(const token* e, int first, int start) {
    if (start == first) return OP_TIMES;
    return e[start - 1].op_code;
}

bool is_lone_constant(const token* e, int start, int end) {
    return end - start == 1 && is_constant(e[start]);
}

int find_power(const token* e, int start, int end, int level) {
    for (int op = start + 1; op < end; op += 2) {
        if (e[op].level == level && e[op].op_code == OP_POWER) return op;
    }
    return -1;
}

void put_constant(term_builder& b, double value, int level) {
    put_token(b, make_constant(value, level));
}

void put_operator(term_builder& b, int op, int level) {
    put_token(b, make_operator(op, level));
}

void put_variable(term_builder& b, int32_t code, int level) {
    put_token(b, make_variable(code, level));
}

void put_copy(term_builder& b, const token* src, int count, int raise) {
    for (int k = 0; k < count; k++) {
        token t = src[k];
        t.level = static_cast<int16_t>(t.level + raise);
        put_token(b, t);
    }
}

void splice_pair(token* e, int& n, int i1, int len1, int i2, int len2, const token* combined,
                 int len) {
    if (n + len - len1 - len2 - 1 > MAX_EXPR_TOKENS) error_too_big();
    remove_tokens(e, n, i2 - 1, len2 + 1);
    if (len > len1) {
        insert_gap(e, n, i1 + len1, len - len1);
    } else {
        remove_tokens(e, n, i1 + len, len1 - len);
    }
    block_move(e + i1, combined, len);
}

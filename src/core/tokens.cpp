// Primitives on token arrays: moving runs, levels, enclosing an operator.
#include <cstdio>
#include <cstring>

#include "core/core.h"

void block_move(token* dest, const token* src, int count) {
    // A zero count is normal: removing a run at the end of an array moves nothing.
    if (count <= 0 || dest == src) return;
    // memmove copies backwards when dest lies above src, so an insertion
    // shift never overwrites tokens it has yet to copy.
    std::memmove(static_cast<void*>(dest), static_cast<const void*>(src),
                 static_cast<size_t>(count) * sizeof(token));
}

// Operators sit at odd indices, so this is the lowest operator level; a lone operand gives its own
// level.
int min_level(const token* e, int n) {
    if (n <= 0) {
        printf("Programming error in call to min_level()!\n");
        abort_to_prompt(ABORT_ERROR);
    }
    if (n == 1) return e[0].level;
    int lowest = e[1].level;
    for (int op = 3; op < n - 1; op += 2) {
        if (e[op].level < lowest) lowest = e[op].level;
    }
    return lowest;
}

// Raises operator i and both its operands one level, extending over neighbours above the
// operator's old level. Example: a(1) +(1) b(2) *(2) c(2) with i = 1 becomes a(2) +(2) b(3) *(3)
// c(3).
void enclose_operator(token* e, int n, int i) {
    const int level = e[i].level;
    e[i].level++;

    const int left_level = e[i - 1].level;
    e[i - 1].level++;
    if (left_level > level) {
        for (int k = i - 2; k >= 0 && e[k].level > level; k--) e[k].level++;
    }

    const int right_level = e[i + 1].level;
    e[i + 1].level++;
    if (right_level > level) {
        for (int k = i + 2; k < n && e[k].level > level; k++) e[k].level++;
    }
}

void insert_gap(token* e, int& n, int at, int count) {
    // Tokens from at onward shift right by count; the gap keeps stale tokens until the caller
    // overwrites it.
    if (n + count > MAX_EXPR_TOKENS) error_too_big();
    block_move(e + at + count, e + at, n - at);
    n += count;
}

void remove_tokens(token* e, int& n, int at, int count) {
    block_move(e + at, e + at + count, n - at - count);
    n -= count;
}

void replace_tokens(token* e, int& n, int start, int len, const token* src, int src_len) {
    // The hole's length is fixed at its end: with n 10, start 2, len 3 and src_len 5, a gap of 2
    // opens at index 5, n becomes 12 and src fills indices 2 to 6.
    if (n - len + src_len > MAX_EXPR_TOKENS) error_too_big();
    if (src_len > len) {
        insert_gap(e, n, start + len, src_len - len);
    } else {
        remove_tokens(e, n, start + src_len, len - src_len);
    }
    block_move(e + start, src, src_len);
}

void shift_levels(token* e, int n, int raise) {
    for (int i = 0; i < n; i++) e[i].level = static_cast<int16_t>(e[i].level + raise);
}

bool has_var(const token* e, int n, int32_t v) {
    for (int i = 0; i < n; i++) {
        if (is_variable(e[i]) && e[i].var_code == v) return true;
    }
    return false;
}

void substitute_var(token* e, int& n, int32_t code, const token* value, int value_len,
                    int from) {
    // Backwards, so the copies already made are never searched again.
    for (int i = n - 1; i >= from; i--) {
        if (!is_variable(e[i]) || e[i].var_code != code) continue;
        // The variable's level is added to each copied token, so a value at level 1 replacing a
        // variable at level 3 lands at level 4.
        const int level = e[i].level;
        // One slot fewer than the value, since the variable's own slot is reused.
        insert_gap(e, n, i + 1, value_len - 1);
        block_move(e + i, value, value_len);
        for (int t = i; t < i + value_len; t++)
            e[t].level = static_cast<int16_t>(e[t].level + level);
    }
}

int next_var_code_above(const token* e, int n, int32_t after, int32_t& code) {
    bool found = false;
    for (int i = 0; i < n; i += 2) {
        if (!is_variable(e[i]) || e[i].var_code <= after) continue;
        if (!found || e[i].var_code < code) code = e[i].var_code;
        found = true;
    }
    return found;
}

void mark_vars(token* e, int n) {
    for (int i = 0; i < n; i += 2) {
        // Negation toggles, so marking twice restores the codes; unmark_vars only turns negative
        // codes positive.
        if (is_variable(e[i])) e[i].var_code = -e[i].var_code;
    }
}

void unmark_vars(token* e, int n) {
    for (int i = 0; i < n; i += 2) {
        if (is_variable(e[i]) && e[i].var_code < 0) e[i].var_code = -e[i].var_code;
    }
}

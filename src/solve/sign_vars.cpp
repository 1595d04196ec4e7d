// Sign variables: each undone even power or quadratic formula gets its own
// sign variable, so independent choices of sign stay distinct; and the
// combinations of their values that calculate and the root check go through.
#include <cstdio>

#include "core/core.h"
#include "solve/solve.h"

namespace {
// sign1 to sign62; plain sign (field 0) and sign0 (field 1) are the user's.
constexpr int FIRST_HANDED_OUT = 2;
}  // namespace

int next_sign_var(int32_t& code) {
    for (int k = FIRST_HANDED_OUT; k < SIGN_FLAG_COUNT; k++) {
        if (sign_used[k]) continue;
        sign_used[k] = true;
        code = VB_SIGN + k * VAR_SUBSCRIPT_UNIT;
        return 1;
    }
    code = VB_SIGN;
    printf("Out of unique sign variables.\n");
    return 0;
}

void add_sign_vars(sign_table& signs, const token* e, int n) {
    for (int i = 0; i < n; i += 2) {
        if (!is_variable(e[i]) || var_base(e[i].var_code) != VB_SIGN) continue;
        bool& flag = signs.flagged[var_subscript_field(e[i].var_code)];
        if (!flag) signs.count++;
        flag = true;
    }
}

bool is_negative_in(const sign_table& signs, int64_t j, int k) {
    int rank = 0;
    for (int f = 0; f < k; f++) rank += signs.flagged[f];
    return ((j >> rank) & 1) != 0;
}

void set_sign_values(token* e, int n, const sign_table& signs, int64_t j) {
    for (int i = 0; i < n; i += 2) {
        const token t = e[i];
        if (!is_variable(t) || var_base(t.var_code) != VB_SIGN) continue;
        const bool negative = is_negative_in(signs, j, var_subscript_field(t.var_code));
        e[i] = make_constant(negative ? -1.0 : 1.0, t.level);
    }
}

void print_sign_values(const sign_table& signs, int64_t j) {
    const char* separator = "";
    for (int k = 0; k < SIGN_FLAG_COUNT; k++) {
        if (!signs.flagged[k]) continue;
        printf("%s", separator);
        print_var(VB_SIGN + k * VAR_SUBSCRIPT_UNIT, true);
        printf(" = %s", is_negative_in(signs, j, k) ? "-1" : "1");
        separator = ", ";
    }
}

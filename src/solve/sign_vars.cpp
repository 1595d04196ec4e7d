// Sign variables: each undone even power or quadratic formula gets its own
// sign variable, so independent choices of sign stay distinct.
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

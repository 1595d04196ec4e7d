// The real and imaginary commands: the terms of a multiplied-out right side
// with or without i#, copied into a new equation.
#include <cstdio>

#include "commands/commands.h"
#include "core/core.h"
#include "io/io.h"
#include "simplify/simplify.h"
#include "solve/solve.h"

namespace {

struct term_kinds {
    bool real = false;
    bool imaginary = false;
    bool mixed = false;  // a term that is neither, so no split is right
};

enum class term_kind { real, imaginary, mixed };

// Whether the operator at k, if it belongs to the term, joins factors.
bool joins_factors(const token* term, int n, int k) {
    return k < 0 || k >= n || is_multiplicative(term[k].op_code);
}

// A term is imaginary when i# is one of its factors and appears nowhere
// else, real when it holds no i#. i# in a power's base or exponent, under a
// factorial or twice (x^i#, (1+i#)^0.5) leaves both parts in the one term.
term_kind classify_term(const token* term, int n) {
    int unit = -1;
    for (int i = 0; i < n; i += 2) {
        if (!is_imaginary_unit(term[i])) continue;
        if (unit >= 0) return term_kind::mixed;
        unit = i;
    }
    if (unit < 0) return term_kind::real;
    const bool factor = term[unit].level == min_level(term, n) &&
                        joins_factors(term, n, unit - 1) && joins_factors(term, n, unit + 1);
    return factor ? term_kind::imaginary : term_kind::mixed;
}

// Index of the level-1 + or - that ends the term starting at start, or n.
int term_end(const token* e, int n, int start) {
    int op = start + 1;
    while (op < n && !(e[op].level == 1 && is_additive(e[op].op_code))) op += 2;
    return op;
}

// Copies the wanted terms of src, each with the operator in front of it, to
// dst (which holds the constant 0), and notes which kinds of term src has.
// The result is never longer than src.
term_kinds copy_terms(const token* src, int n, bool want_imaginary, token* dst, int& dst_len) {
    term_kinds kinds;
    for (int start = 0; start < n;) {
        const int end = term_end(src, n, start);
        const term_kind kind = classify_term(src + start, end - start);
        const bool imaginary = kind != term_kind::real;
        (kind == term_kind::mixed ? kinds.mixed : imaginary ? kinds.imaginary : kinds.real) = true;
        if (imaginary == want_imaginary) {
            if (start == 0) {
                block_move(dst, src, end);
                dst_len = end;
            } else {
                block_move(dst + dst_len, src + start - 1, end - start + 1);
                dst_len += end - start + 1;
            }
        }
        start = end + 1;
    }
    return kinds;
}

// a*(b+i#) -> a*b + a*i#: every term then either holds i# or does not.
void multiply_out(token* e, int& n) {
    unfactor_expr(e, n);
    pull_factors_loop(e, n, {.var = VB_I});
    fractions_expanded expanded;
    unfactor_expr(e, n);
}

// Every term must be one part or the other, and both parts must be there: a
// right side without one of them is no complex value worth splitting. 0
// after the message.
int check_kinds(const term_kinds& kinds, bool want_imaginary) {
    if (kinds.mixed) {
        printf("Unable to separate the real and imaginary parts.\n");
        return 0;
    }
    if (!want_imaginary && !kinds.real) {
        printf("No real parts found.\n");
        return 0;
    }
    if (!kinds.imaginary) {
        printf("No imaginary parts found.  Equation is not complex.\n");
        return 0;
    }
    if (!kinds.real) {
        printf("No real parts found.  Equation is not complex.\n");
        return 0;
    }
    return 1;
}

// The worker of both commands. The source's right side keeps its
// multiplied-out form whatever the outcome.
int copy_complex_part(char* text, bool want_imaginary) {
    const int c = get_eq_number(text);
    if (c < 0) return 0;
    if (eq_left_len[c] != 1) {
        printf("Please solve this equation first.\n");
        return 0;
    }
    const int e = next_empty_space();
    multiply_out(eq_right[c], eq_right_len[c]);
    eq_right[e][0] = make_constant(0.0, 1);
    eq_right_len[e] = 1;
    const term_kinds kinds =
        copy_terms(eq_right[c], eq_right_len[c], want_imaginary, eq_right[e], eq_right_len[e]);
    if (!check_kinds(kinds, want_imaginary)) return 0;
    block_move(eq_left[e], eq_left[c], eq_left_len[c]);
    eq_left_len[e] = eq_left_len[c];
    printf("(");
    print_expr(eq_left[e], eq_left_len[e]);
    if (want_imaginary) {
        printf(") is now equal to the imaginary part.\n");
    } else {
        printf(") is now equal to the real part.\n");
    }
    pull_divisors_loop(eq_right[e], eq_right_len[e]);
    current_eq = e;
    list_eq(e);
    return 1;
}

}  // namespace

int real(char* args) {
    return copy_complex_part(args, false);
}

int imaginary(char* args) {
    return copy_complex_part(args, true);
}

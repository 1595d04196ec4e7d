// The simplify, factor, unfactor and factorint commands: each runs one
// simplification over a range of equation spaces and lists the results.
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

namespace {

// Reads a range and nothing after it; false after the scanner's message.
bool read_whole_range(char* p, int& first, int& last) {
    return get_range(p, first, last) && !extra_chars(p);
}

// Runs work on every stored equation of the range and lists each one as soon
// as it is done, so an abort leaves the earlier ones simplified and shown.
template <class Work>
void for_each_stored(int first, int last, Work work) {
    for (int i = first; i <= last; i++) {
        if (eq_left_len[i] <= 0) continue;
        work(i);
        list_eq(i);
    }
}

// The argument begins with the first four letters of word.
bool starts_like(const char* args, const char* word) {
    return strncmp(args, word, 4) == 0;
}

void set_unfactor_mode(bool numerators) {
    if (numerators && unfactor_numerators) {
        printf("Unfactoring is still set to NUMERATORS ONLY.\n");
    } else if (numerators) {
        printf("Unfactoring changed to NUMERATORS ONLY.\n");
    } else if (!unfactor_numerators) {
        printf("Unfactoring is still set to FULL (numerators and denominators).\n");
    } else {
        printf("Unfactoring changed to FULL (numerators and denominators).\n");
    }
    unfactor_numerators = numerators;
}

}  // namespace

int simplify_cmd(char* args) {
    char* p = args;
    const bool smart = strncmp(p, "smart", 5) == 0;
    if (smart) p = skip_word(p);
    int first, last;
    if (!read_whole_range(p, first, last)) return 0;
    for_each_stored(first, last, [smart](int i) { simplify_space(i, smart); });
    return 1;
}

int factor_cmd(char* args) {
    char* p = args;
    int first, last;
    if (!get_range(p, first, last)) return 0;
    int32_t v = 0;
    if (*p != '\0') {
        const char* after = parse_var_name(v, p);
        if (after == nullptr) {
            input_fault = true;
            return 0;
        }
        if (extra_chars(const_cast<char*>(after))) return 0;
    }
    for_each_stored(first, last, [v](int i) {
        factor_expr(eq_left[i], eq_left_len[i], v);
        factor_expr(eq_right[i], eq_right_len[i], v);
    });
    return 1;
}

int unfactor_cmd(char* args) {
    if (starts_like(args, "numerators") || starts_like(args, "full")) {
        set_unfactor_mode(starts_like(args, "numerators"));
        return 1;
    }
    int first, last;
    if (!read_whole_range(args, first, last)) return 0;
    for_each_stored(first, last, unfactor_space);
    return 1;
}

// Single-line display of expressions and equations, and the debug displays.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "io/io.h"

const int color_table[COLOR_COUNT] = {32, 33, 31, 35, 34, 36, 37};

namespace {

// Colour for a depth relative to base; only on the terminal stream.
void color_escape(int depth, int base) {
    if (!ansi_color || out_file != stdout) return;
    printf("\033[%dm", color_table[((depth - base) % COLOR_COUNT + COLOR_COUNT) % COLOR_COUNT]);
}

const char operator_chars[] = {'\0', '+', '-', '*', '/', '^'};

}  // namespace

int format_constant(char* text, double x, int digits) {
    char* const end = text + CONSTANT_TEXT_SIZE - 1;
    std::to_chars_result written;
    // Whole numbers below 10^14 print as their digits at either precision.
    if (std::fabs(x) < 1e14 && x == std::trunc(x) && !(x == 0.0 && std::signbit(x))) {
        written = std::to_chars(text, end, static_cast<long long>(x));
    } else if (std::isfinite(x)) {
        written = std::to_chars(text, end, x, std::chars_format::general, digits);
    } else {
        return snprintf(text, CONSTANT_TEXT_SIZE, "%.*g", digits, x);
    }
    *written.ptr = '\0';
    return static_cast<int>(written.ptr - text);
}

void print_expr(const token* e, int n) {
    if (n <= 0) return;
    const int base = min_level(e, n);
    int depth = base;
    for (int i = 0; i < n; i++) {
        const int step = depth - e[i].level;
        for (int k = abs(step); k > 0; k--) {
            if (step > 0) {
                depth--;
                fputc(')', out_file);
                color_escape(depth, base);
            } else {
                depth++;
                color_escape(depth, base);
                fputc('(', out_file);
            }
        }
        const token& t = e[i];
        if (t.kind == TOK_CONSTANT) {
            // A -0 left by a negation elsewhere is still shown as 0.
            const double shown = t.number == 0.0 ? 0.0 : t.number;
            char text[CONSTANT_TEXT_SIZE];
            format_constant(text, shown, high_precision ? 20 : 14);
            fputs(text, out_file);
        } else if (t.kind == TOK_VARIABLE) {
            print_var(t.var_code, true);
        } else if (t.op_code == OP_FACTORIAL) {
            fputc('!', out_file);
            i++;  // the dummy operand
        } else if (t.op_code >= OP_PLUS && t.op_code <= OP_POWER) {
            fputc(operator_chars[t.op_code], out_file);
        }
    }
    while (depth > base) {
        fputc(')', out_file);
        depth--;
        color_escape(depth, base);
    }
}

int list_eq(int space) {
    if (eq_left_len[space] <= 0) return 0;
    char label[16] = "#";
    strcpy(std::to_chars(label + 1, label + sizeof label - 3, space + 1).ptr, ": ");
    fputs(label, out_file);
    print_expr(eq_left[space], eq_left_len[space]);
    fputs(" = ", out_file);
    print_expr(eq_right[space], eq_right_len[space]);
    fputc('\n', out_file);
    return 1;
}

void debug_sides(int level, const token* left, int left_n, const token* right, int right_n) {
    if (debug_level < level) return;
    printf("debug %d: ", level);
    print_expr(left, left_n);
    printf(" = ");
    print_expr(right, right_n);
    printf("\n");
}

void debug_eq(int level) {
    debug_sides(level, work_a, work_a_len, work_b, work_b_len);
}

void debug_expr(int level, const token* e, int n) {
    if (debug_level < level) return;
    printf("debug %d: ", level);
    print_expr(e, n);
    printf("\n");
}

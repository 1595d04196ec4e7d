// Fraction-format display: every division drawn as a numerator over a bar of
// dashes over a denominator, and the group command that shows equations so.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/core.h"
#include "io/io.h"
#include "poly/poly.h"

namespace {

// Pictures this wide or wider do not fit the screen or the page.
constexpr int DISPLAY_WIDTH = 80;

// Width of the "#N: " label and of the " = " between the sides.
constexpr int EQUALS_WIDTH = 3;

// The colour of a nesting level (level 1 takes the first colour).
void level_color(int level) {
    printf("\033[%dm", color_table[((level - 1) % COLOR_COUNT + COLOR_COUNT) % COLOR_COUNT]);
}

// One call of fraction_line: where it lays out and whether it writes.
struct layout {
    const token* e;
    int n;
    bool print;
    int line;
    int column;
    int start_level;
    bool active;    // writes: printing, and on the line being written
    bool coloured;  // active on the terminal with colour on
    int level;      // current nesting level of the walk
    int width = 0;
    int top;
    int bottom;

    void put(const char* text) {
        if (active) fputs(text, out_file);
    }
    void open_paren() {
        level++;
        if (coloured) level_color(level);
        put("(");
        width++;
    }
    void close_paren() {
        level--;
        put(")");
        if (coloured) level_color(level);
        width++;
    }
    // Steps from the current level to target, drawing `drop` parentheses fewer.
    void step_to(int target, int drop) {
        const int d = level - target;
        for (int k = (d > 0 ? d : -d) - drop; k > 0; k--) {
            if (d > 0) {
                close_paren();
            } else {
                open_paren();
            }
        }
    }
    void widen(int t, int b) {
        top = std::max(top, t);
        bottom = std::min(bottom, b);
    }
    void write_token(int t);
    int finish();
    int lay_out_fraction(int s, int v);
};

void layout::write_token(int t) {
    const token& tok = e[t];
    if (tok.kind == TOK_CONSTANT) {
        char text[CONSTANT_TEXT_SIZE];
        // Always 14 digits: the picture is for reading, not for reading back.
        width += format_constant(text, tok.number, 14);
        put(text);
    } else if (tok.kind == TOK_VARIABLE) {
        width += print_var(tok.var_code, active);
    } else if (tok.op_code == OP_PLUS || tok.op_code == OP_MINUS) {
        put(tok.op_code == OP_PLUS ? " + " : " - ");
        width += 3;
    } else if (tok.op_code == OP_DIVIDE) {
        printf("Bug in fraction list routine!\n");
        abort_to_prompt(ABORT_ERROR);
    } else {
        const char* text = tok.op_code == OP_TIMES ? "*" : tok.op_code == OP_POWER ? "^" : "!";
        put(text);
        width++;
    }
}

int layout::finish() {
    while (level > start_level) close_paren();
    if (coloured) level_color(1);
    if (active) fraction_column += width;
    return width;
}

// The division that starts first at or after pos (the shallowest on a tie):
// sets v to its index and returns where its numerator starts, or n.
int next_fraction(const token* e, int n, int pos, int& v) {
    int best = n;
    int best_level = 0;
    // Every index: the rest of a split side starts with its operator, which
    // puts operators at even indexes there.
    for (int i = pos + 1; i < n; i++) {
        if (e[i].kind != TOK_OPERATOR || e[i].op_code != OP_DIVIDE) continue;
        const int level = e[i].level;
        // The numerator reaches back over operators binding at least as
        // tightly, but never to pos or before: what lies there is drawn
        // already (pos is 0 or the operator that ended the last fraction).
        int j = i - 2;
        while (j > pos && e[j].level >= level) j -= 2;
        const int s = j < pos ? pos : j + 1;
        if (s < best || (s == best && level < best_level)) {
            best = s;
            best_level = level;
            v = i;
        }
    }
    return best;
}

// Numerator s..v-1 over denominator v+1..; returns the index after the
// denominator.
int layout::lay_out_fraction(int s, int v) {
    const int L = e[v].level;
    const int col = column + width;
    int tn, bn, td, bd;
    const int wn = fraction_line(e + s, v - s, false, line + 1, col, L, tn, bn);
    int end = v + 2;
    while (end < n && e[end].level > L) end += 2;
    const int den_n = std::min(end, n) - v - 1;
    const int wd = fraction_line(e + v + 1, den_n, false, line - 1, col, L, td, bd);
    const int bar = std::max(wn, wd);
    int t, b;
    fraction_line(e + s, v - s, print, 2 * line - bn + 2, col + (bar - wn) / 2, L, t, b);
    widen(t, b);
    if (active) {
        if (coloured) level_color(L);
        for (int k = 0; k < bar; k++) fputc('-', out_file);
        if (coloured) level_color(level);
    }
    fraction_line(e + v + 1, den_n, print, 2 * line - td - 2, col + (bar - wd) / 2, L, t, b);
    widen(t, b);
    width += bar;
    return std::min(end, n);
}

// Writes label, the left side and the first part of the right side for one
// output line; the main line also gets the label and " = ".
void write_first_lines(int space, int label_len, int left_width, int split) {
    for (int line = fraction_top; line >= fraction_bottom; line--) {
        fraction_print_line = line;
        fraction_column = 0;
        int t, b;
        if (line == 0) {
            fprintf(out_file, "#%d: ", space + 1);
            fraction_column = label_len;
        }
        fraction_line(eq_left[space], eq_left_len[space], true, 0, label_len, 1, t, b);
        if (line == 0) {
            fputs(" = ", out_file);
            fraction_column += EQUALS_WIDTH;
        }
        fraction_line(eq_right[space], split, true, 0, label_len + left_width + EQUALS_WIDTH, 1, t,
                      b);
        fputc('\n', out_file);
    }
}

// The rest of a split right side, from its operator on, on lines of its own.
void write_rest_lines(const token* rest, int rest_n, int rest_top, int rest_bottom) {
    fputc('\n', out_file);
    for (int line = rest_top; line >= rest_bottom; line--) {
        fraction_print_line = line;
        fraction_column = 0;
        int t, b;
        fraction_line(rest, rest_n, true, 0, 0, 1, t, b);
        fputc('\n', out_file);
    }
}

// The right side's first part ends where the first line fits: just before a
// level-1 plus, minus, times or power, moving left from the end.
int find_split(const token* right, int right_n, int first_width) {
    int split = right_n;
    int t, b;
    int part = fraction_line(right, split, false, 0, 0, 1, t, b);
    while (first_width + part >= DISPLAY_WIDTH && split > 0) {
        do {
            split--;
        } while (split > 0 &&
                 !(right[split].kind == TOK_OPERATOR && right[split].level == 1 &&
                   right[split].op_code != OP_DIVIDE && right[split].op_code != OP_FACTORIAL));
        part = fraction_line(right, split, false, 0, 0, 1, t, b);
    }
    fraction_top = std::max(fraction_top, t);
    fraction_bottom = std::min(fraction_bottom, b);
    return split;
}

// Shows one space in fraction format while catching its aborts, so the
// group command can go on with the next space. The stored equation is put
// back as it was when the preparation fails half-way.
bool show_one_equation(int space, bool factor_ints) {
    token left[MAX_EXPR_TOKENS];
    token right[MAX_EXPR_TOKENS];
    const int left_n = eq_left_len[space];
    const int right_n = eq_right_len[space];
    block_move(left, eq_left[space], left_n);
    block_move(right, eq_right[space], right_n);
    try {
        prepare_fractions_eq(space);
        if (factor_ints) split_int_constants_eq(space);
        display_fraction_eq(space);
        return true;
    } catch (const abort_signal& a) {
        // Ctrl-C stops the whole command, not just this equation.
        if (a.interrupted) throw;
        domain_error_ok = false;
        block_move(eq_left[space], left, left_n);
        block_move(eq_right[space], right, right_n);
        eq_left_len[space] = left_n;
        eq_right_len[space] = right_n;
        printf("Skipping equation #%d.\n", space + 1);
        return false;
    }
}

}  // namespace

int fraction_line(const token* e, int n, bool print, int line, int column, int level, int& top,
                  int& bottom) {
    top = line;
    bottom = line;
    if (n < 1) return 0;
    const bool active = print && line == fraction_print_line;
    layout lay{.e = e,
               .n = n,
               .print = print,
               .line = line,
               .column = column,
               .start_level = level,
               .active = active,
               .coloured = active && ansi_color && out_file == stdout,
               .level = level,
               .top = line,
               .bottom = line};
    if (lay.coloured) level_color(level);
    if (active) {
        for (; fraction_column < column; fraction_column++) fputc(' ', out_file);
    }
    int pos = 0;
    int v = 0;
    int s = next_fraction(e, n, pos, v);
    for (int t = pos; t < n;) {
        if (t == s) {
            lay.step_to(e[v].level, 1);  // the bar itself groups the fraction
            t = pos = lay.lay_out_fraction(s, v);
            s = next_fraction(e, n, pos, v);
            continue;
        }
        lay.step_to(e[t].level, 0);
        lay.write_token(t);
        t += (e[t].kind == TOK_OPERATOR && e[t].op_code == OP_FACTORIAL) ? 2 : 1;
    }
    const int width = lay.finish();
    top = lay.top;
    bottom = lay.bottom;
    return width;
}

int display_fraction_eq(int space) {
    if (eq_left_len[space] < 1) return 0;
    char label[32];
    const int label_len = snprintf(label, sizeof label, "#%d: ", space + 1);
    fraction_print_line = 0;
    fraction_column = 0;
    fraction_top = 0;
    fraction_bottom = 0;
    int t, b;
    const int left_width = fraction_line(eq_left[space], eq_left_len[space], false, 0, 0, 1, t, b);
    fraction_top = t;
    fraction_bottom = b;
    const int first_width = label_len + left_width + EQUALS_WIDTH;
    const token* right = eq_right[space];
    const int right_n = eq_right_len[space];
    const int split = find_split(right, right_n, first_width);
    const int part_width = fraction_line(right, split, false, 0, 0, 1, t, b);
    int rest_top, rest_bottom;
    const int rest_width =
        fraction_line(right + split, right_n - split, false, 0, 0, 1, rest_top, rest_bottom);
    fputc('\n', out_file);
    if (first_width + part_width >= DISPLAY_WIDTH || rest_width >= DISPLAY_WIDTH) {
        if (out_file == stdout) {
            printf(
                "Equation number %d is too wide to display properly.  Using single line format.\n",
                space + 1);
        } else {
            printf("Equation number %d is too wide to print.  Using single line format.\n",
                   space + 1);
        }
        list_eq(space);
        return 1;
    }
    write_first_lines(space, label_len, left_width, split);
    if (split < right_n) write_rest_lines(right + split, right_n - split, rest_top, rest_bottom);
    return 1;
}

int group_cmd(char* args) {
    char* p = args;
    bool factor_ints = false;
    if (strncmp(p, "fact", 4) == 0) {
        factor_ints = true;
        p = skip_space(skip_alpha(p));
    }
    int first, last;
    if (!get_range(p, first, last) || extra_chars(p)) return 0;
    int shown = 0;
    for (int space = first; space <= last; space++) {
        if (eq_left_len[space] < 1) continue;
        if (show_one_equation(space, factor_ints)) shown++;
    }
    return shown > 0 ? 1 : 0;
}

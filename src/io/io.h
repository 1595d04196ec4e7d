// Expression input and output: the parser and the single-line display with
// the debug displays.
#pragma once

#include <cstdint>

#include "core/state.h"
#include "core/token.h"

// The parser refuses to start a token once an expression holds more than
// this many, leaving room for the up to three tokens one character adds; an
// expression of up to one more token always parses whole.
constexpr int PARSE_TOKEN_CHECK = MAX_EXPR_TOKENS - 4;

// Parses one side of an equation into e (capacity MAX_EXPR_TOKENS). Returns
// the position after the side (just past "=" when it ended at one), or
// nullptr after printing an error message (count then 0). Caret columns are
// counted from text; the caller sets input_column to its screen column.
const char* parse_expr(token* e, int& n, const char* text);

// Applies precedence to a freshly parsed expression.
void assign_levels(token* e, int n);

// Replaces e# and p# by their values. Returns 1 when it replaced any.
int subst_constants(token* e, int n);

// Value of e# or p# (1), or 0 for every other code.
int constant_value(int32_t code, double& value);

// ANSI colour numbers by depth relative to the expression's base level.
constexpr int COLOR_COUNT = 7;
extern const int color_table[COLOR_COUNT];

// Writes x into text exactly as printf's "%.<digits>g" would (digits 14 or
// 20), and returns its length; the display prints many constants and printf's
// exact decimal conversion is slow. With SHORTEST_EXACT: the fewest digits
// that read back as x.
constexpr int CONSTANT_TEXT_SIZE = 40;
constexpr int SHORTEST_EXACT = 0;
int format_constant(char* text, double x, int digits);

// Writes the expression on one line to out_file, no line end.
void print_expr(const token* e, int n);

// Shows "#N: left = right" for a stored space; 0 (nothing written) when empty.
int list_eq(int space);

// Debug displays, shown when debug_level is at least level.
void debug_eq(int level);  // work_a = work_b
void debug_sides(int level, const token* left, int left_n, const token* right, int right_n);
void show_debug_expr(int level, const token* e, int n);
// Inline: the loops call it on every cycle, nearly always with debug off.
inline void debug_expr(int level, const token* e, int n) {
    if (debug_level >= level) show_debug_expr(level, e, n);
}

// --- Fraction format ------------------------------------------------------

// Width of e laid out with its main line at line, its first character at
// column and its text starting at nesting level; reports the highest and
// lowest line it uses. With print set, writes to out_file only what falls on
// fraction_print_line. Aborts with code 2 on a division it cannot place.
int fraction_line(const token* e, int n, bool print, int line, int column, int level, int& top,
                  int& bottom);

// Shows a space in fraction format (single-line when too wide); 0 when empty.
int display_fraction_eq(int space);

// group [factor] [range]: prepares and shows equations in fraction format.
// Rewrites the stored equations as the preparation does.
int group_cmd(char* args);
// --- Prompts inside commands ---------------------------------------------

// What a command prints when a prompt it needs is answered with an empty line.
constexpr char COMMAND_ABORTED[] = "Command aborted.\n";

// What prompt_expression prints before each attempt: text, then, when var is
// set, the variable's name and ": ".
struct expression_prompt {
    const char* text;
    int32_t var = 0;
};

// Prints the prompt (its width becomes input_column, so a caret lands under
// the typed text), reads a line, lower-cases and prepares it and parses it
// into e; a parse error asks again. Returns 1 with the expression (n is 0 for
// an empty entry), 0 at end of input.
int prompt_expression(const expression_prompt& prompt, token* e, int& n);

// Prints text and reads one line into line (LINE_BUFFER_SIZE characters),
// lower-cased and prepared; an over-long line asks again. 0 at end of input.
int prompt_line(const char* text, char* line);

// Every mutable program-wide variable, grouped by owner. Defined once in
// state.cpp, where reset_state() knows the start-up value of each one.
#pragma once

#include <csignal>
#include <cstdint>
#include <cstdio>

#include "core/token.h"

// --- Equation spaces ----------------------------------------------------
// Written by entry, commands and the solver; a space is empty when its left
// count is 0. The arrays are taken once at start-up and never move.
extern token* eq_left[EQ_SPACE_MAX];
extern token* eq_right[EQ_SPACE_MAX];
extern int eq_left_len[EQ_SPACE_MAX];
extern int eq_right_len[EQ_SPACE_MAX];
extern int current_eq;
extern int eq_space_count;

// --- Work buffers -------------------------------------------------------
// Intermediate results within one operation only; nothing survives a line.
extern token work_a[MAX_EXPR_TOKENS];
extern token work_b[MAX_EXPR_TOKENS];
extern int work_a_len;
extern int work_b_len;
extern token* scratch_expr;  // SCRATCH_EXPR_TOKENS tokens, heap, from start-up

// Sign variables in use, indexed by the subscript field (0 = plain "sign").
constexpr int SIGN_FLAG_COUNT = 64;
extern bool sign_used[SIGN_FLAG_COUNT];

// Relative tolerance of the numeric comparisons; set at start-up.
constexpr double DEFAULT_EPSILON = 5e-14;
extern double epsilon;

// --- Session flags ------------------------------------------------------
// Set by the command loop and commands; the abort recovery restores
// domain_error_ok, sign_wildcard, keep_fractions and high_precision.
extern bool input_fault;          // the fault of the current failure lies in the typed text
extern int input_column;          // screen column where the text being parsed begins
extern bool caret_enabled;        // an error caret may be drawn under the line
extern bool domain_error_ok;      // the next math domain error is tolerated
extern bool sign_wildcard;        // comparison: sign variables match anything
extern bool sign_differs;         // comparison result: equal except for sign
extern bool keep_fractions;       // unfactoring leaves fractions alone
extern bool unfactor_numerators;  // the unfactor command's setting
extern bool numerators_only;      // the mode the unfactoring routines read
extern int gcd_steps;             // remainder steps of the last gcd() call

// --- Line input ----------------------------------------------------------
// Every line the program reads (commands and the answers to its prompts)
// comes from here: stdin, or a session fed in by a test or the fuzz target.
extern FILE* in_file;

// --- Calculus -------------------------------------------------------------
// Held by differentiate for one call (restored on the way out, also by an
// abort); read by its worker at every level.
extern bool polynomial_mode;

// --- Integer factoring ----------------------------------------------------
// The factors of the last number factor_one_int took; overwritten by the
// next call, so callers read them straight away.
constexpr int PRIME_TABLE_SIZE = 64;
extern double trial_value;  // what is left to factor
extern double trial_limit;  // the trial divisors stop past this
extern double prime_base[PRIME_TABLE_SIZE];
extern int16_t prime_power[PRIME_TABLE_SIZE];
extern int16_t prime_count;

// --- Display options ----------------------------------------------------
extern FILE* out_file;       // expression text goes here; stdout unless redirected
extern bool high_precision;  // constants with 20 digits instead of 14
// With high_precision: constants with the fewest digits that read back
// exactly (a saved line that 20 digits would make too long to read back).
extern bool shortest_constants;
extern bool ansi_color;      // colour escapes by depth
extern int debug_level;      // set by the debug command

// --- Fraction display ---------------------------------------------------
// One fraction-format display at a time: display_fraction_eq sets them up,
// fraction_line writes only what falls on fraction_print_line. Line 0 is the
// equation's main line, numerators above it, denominators below.
extern int fraction_print_line;  // the output line being written
extern int fraction_column;      // characters already written on it
extern int fraction_top;         // highest line the equation uses
extern int fraction_bottom;      // lowest line the equation uses

// --- Program arguments --------------------------------------------------
extern int program_argc;
extern char** program_argv;
extern int next_arg;
extern bool color_option_given;  // "-c" was on the command line (passed on at hand-over)

// --- Files being read ---------------------------------------------------
// Nesting depth of the read command; each read puts it back when it ends.
extern int read_depth;

// --- Quiet evaluation -------------------------------------------------
// Set for one evaluation at a time by the root check: the numeric faults and
// the too-large error then abort without printing their messages, and every
// such fault notes its kind in last_fault for the check to read. The reset
// turns quiet_faults off and last_fault back to none.
enum class fault_kind {
    none,
    undefined,     // division by zero or an invalid operation
    out_of_range,  // overflow, a factorial without a value, too large
};
extern bool quiet_faults;
extern fault_kind last_fault;

// --- Console -------------------------------------------------------------
// Written by the input routine only: whether lines are edited at a terminal
// (decided at the first line read), the line readline hands back, and the
// history file (empty when none). Nothing here is reset during a session.
enum class console_kind { undecided, plain, terminal };
extern console_kind console;
extern char* edited_line;       // malloc'd by readline; nullptr at end of input
extern bool edited_line_ready;  // readline has finished the current line
// Set by the Ctrl-Z handler while a line is edited; the wait for keys acts on it.
extern volatile std::sig_atomic_t stop_requested;
constexpr int HISTORY_PATH_SIZE = 4096;
extern char history_path[HISTORY_PATH_SIZE];

// --- Interrupt ----------------------------------------------------------
// Set by the Ctrl-C handler only; polled by the loops of the engine.
extern volatile std::sig_atomic_t interrupt_requested;

// --- Reset ---------------------------------------------------------------
// The groups of state reset_state() can restore to their start-up values.
// Allocation (the arrays, eq_space_count) and the program arguments are set
// once at start-up and are never reset.
struct reset_parts {
    bool spaces = false;        // every space empty, space 1 current, sign flags clear
    bool engine_modes = false;  // domain_error_ok, sign_wildcard, keep_fractions,
                                // high_precision, polynomial_mode, quiet faults,
                                // and out_file back to stdout
    bool work = false;          // work buffer counts, comparison and gcd results,
                                // the engine's memos of unchanged expressions
    bool settings = false;      // unfactor setting, debug level, colour, epsilon
    bool line = false;          // input from stdin, the typed line's fault, column
                                // and caret, a pending Ctrl-C, the read nesting depth
};

// What an abort must not leave behind: the stored equations stay.
constexpr reset_parts RESET_AFTER_ABORT = {.engine_modes = true};
// The clear all command: the spaces only; settings last until changed.
constexpr reset_parts RESET_SPACES = {.spaces = true};
// Everything, as at start-up: a new session for tests and the fuzz target.
constexpr reset_parts RESET_EVERYTHING = {
    .spaces = true, .engine_modes = true, .work = true, .settings = true, .line = true};

// Restores the chosen groups. An output stream other than stdout is closed.
void reset_state(const reset_parts& parts);

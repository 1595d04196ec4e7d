// Every mutable program-wide variable, grouped by owner. Defined once in
// state.cpp; reset_session_state() restores what an abort recovery restores.
#pragma once

#include <csignal>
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

// --- Display options ----------------------------------------------------
extern FILE* out_file;       // expression text goes here; stdout unless redirected
extern bool high_precision;  // constants with 20 digits instead of 14
extern bool ansi_color;      // colour escapes by depth
extern int debug_level;      // set by the debug command

// --- Program arguments --------------------------------------------------
extern int program_argc;
extern char** program_argv;
extern int next_arg;

// --- Console -------------------------------------------------------------
// Written by the input routine only: whether lines are edited at a terminal
// (decided at the first line read), the line readline hands back, and the
// history file (empty when none). Nothing here is reset during a session.
enum class console_kind { undecided, plain, terminal };
extern console_kind console;
extern char* edited_line;       // malloc'd by readline; nullptr at end of input
extern bool edited_line_ready;  // readline has finished the current line
constexpr int HISTORY_PATH_SIZE = 4096;
extern char history_path[HISTORY_PATH_SIZE];

// --- Interrupt ----------------------------------------------------------
// Set by the Ctrl-C handler only; polled by the loops of the engine.
extern volatile std::sig_atomic_t interrupt_requested;

// Restores the flags an abort must not leave behind (not the stored spaces).
void reset_session_state();

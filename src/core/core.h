// Interpreter core: token primitives, equation spaces, the single error exit,
// the command loop, argument scanners and the command table.
#pragma once

#include <cstdio>
#include <optional>

#include "core/state.h"
#include "core/token.h"

// --- Token primitives ---------------------------------------------------

// Copies count tokens; correct for overlapping ranges in either direction.
void block_move(token* dest, const token* src, int count);

// Lowest operator level (n > 1) or the single token's level (n == 1).
// Aborts with code 2 on an empty expression.
int min_level(const token* e, int n);

// Raises the operator at odd index i and its two complete operands one level.
void enclose_operator(token* e, int n, int i);

// Makes room for count tokens at index at (shifting the tail right), after
// checking the 500-token limit; aborts through error_too_big when it would
// overflow. The new slots hold whatever was there.
void insert_gap(token* e, int& n, int at, int count);

// Removes count tokens at index at, shifting the tail left.
void remove_tokens(token* e, int& n, int at, int count);

// Replaces the len tokens at start by the src_len tokens of src (which must
// not lie inside e), after checking the 500-token limit; aborts through
// error_too_big when the result would overflow.
void replace_tokens(token* e, int& n, int start, int len, const token* src, int src_len);

// Adds raise to the level of every token of e[0..n).
void shift_levels(token* e, int n, int raise);

// 1 when a variable token of e[0..n) has var_code v.
bool has_var(const token* e, int n, int32_t v);

// Replaces every variable token of e[from..n) whose code is code by a copy of
// value (value_len > 0), raised by the replaced token's level so that each
// copy is a group of its own. Aborts through error_too_big before passing the
// limit.
void substitute_var(token* e, int& n, int32_t code, const token* value, int value_len,
                    int from = 0);

// Stores in code the smallest var_code (signed) of a variable token of
// e[0..n) that is above after and returns 1; 0 (code untouched) when none is.
int next_var_code_above(const token* e, int n, int32_t after, int32_t& code);

// Negates the code of every variable token, so that a substituted entry's
// own variables are passed over by later substitutions of the same command.
void mark_vars(token* e, int n);

// Negates back every variable code that mark_vars made negative.
void unmark_vars(token* e, int n);

// --- Equation spaces ----------------------------------------------------

// Start-up allocation of the seven spaces and scratch_expr; exits on failure.
void alloc_spaces();

// Frees every space before the program hands itself over to another one;
// nothing may use the spaces afterwards.
void release_spaces();

// Index of an empty space (current first, then upward with wrap-around);
// prints the storage messages and aborts with code 3 when all are in use.
int next_empty_space();

// What a command prints for an empty equation space.
constexpr char UNDEFINED_EQUATION[] = "Undefined equation.\n";

// 1 when the current equation is stored; otherwise prints "Undefined
// equation." and returns 0.
bool has_current_eq();
// What a command prints when the variable it was given is not in the equation.
constexpr char VARIABLE_NOT_FOUND[] = "Variable not found.\n";

// Prints the too-large message and aborts with code 2.
[[noreturn]] void error_too_big();

// 1 when space holds v = f with v one normal variable that f does not hold.
bool is_solved_for_normal_var(int space);

// next_var_code_above over both sides of space: the variables of an
// equation visited one at a time in increasing var_code order.
int next_var_code_in_space(int space, int32_t after, int32_t& code);

// Empties every space, makes space 0 current and clears the sign flags.
void clear_all_spaces();

// Recomputes sign_used from the stored equations.
void mark_sign_vars();

// --- Variable names -----------------------------------------------------

// Reads a variable name at text. Returns the position after it and stores the
// code, or returns nullptr (code untouched) when no valid name starts there.
// Sets the sign_used flag of every subscripted sign variable it reads.
const char* parse_var_name(int32_t& code, const char* text);

// Room for the longest name a var_code can hold: a ten-letter base, two
// subscript digits, one prime per unit of the top eleven bits, the
// percent-change suffix and the terminator.
constexpr int VAR_NAME_SIZE = 10 + 2 + 2047 + 15 + 1;

// Writes the name of code into name (VAR_NAME_SIZE characters) and returns
// its width.
int format_var(int32_t code, char* name);

// Width of the name in characters; writes it to out_file when print is set.
int print_var(int32_t code, bool print);

// --- Errors, faults and the interrupt ------------------------------------

// What abort_to_prompt throws; only abort points catch it.
struct abort_signal {
    int code;
    bool interrupted = false;  // raised by Ctrl-C rather than by a fault
};

constexpr int ABORT_ERROR = 2;    // ordinary errors: "Operation aborted."
constexpr int ABORT_QUIET = 3;    // the message is already out
constexpr int ABORT_ABRUPT = 13;  // consistency failures and Ctrl-C

// interrupted marks the abort that Ctrl-C raises (see poll_interrupt).
[[noreturn]] void abort_to_prompt(int code, bool interrupted = false);

// Recovery after any abort: restores the output stream and shared flags and
// empties half-entered spaces.
void reset_after_abort();

// Prints what the command loop prints for an abort code (nothing for 3).
void print_abort_message(int code);

// Prints the message of a numeric fault (or of the too-large error) unless
// quiet_faults is set, and notes its kind in last_fault. The caller aborts
// right after.
void report_fault(fault_kind kind, const char* message);

// Floating-point faults found by checking results instead of trapping.
[[noreturn]] void fp_invalid();         // "Floating point value invalid!"
[[noreturn]] void fp_divide_by_zero();  // "Divide by zero error!"
[[noreturn]] void fp_overflow();        // "Floating point overflow!"

// Returns value, or aborts when it is a NaN (invalid) or infinite (overflow).
double check_fp_result(double value);

// Math-library errors, by kind; a domain error is tolerated once while
// domain_error_ok is set (it is then cleared and math_error returns).
enum class math_fault { domain, singularity, overflow, underflow, total_loss, partial_loss };
void math_error(math_fault kind);

// Installs the Ctrl-C handler (sets interrupt_requested only). Interrupted
// system calls restart, so output is never cut short by Ctrl-C.
void install_interrupt_handler();

// Prints a line end and aborts with code 13; poll_interrupt's slow path.
[[noreturn]] void take_interrupt();

// Called at the top of every engine loop cycle: after Ctrl-C prints a line
// end and aborts with code 13. Inline, since the loops call it thousands of
// times per line.
inline void poll_interrupt() {
    if (interrupt_requested) take_interrupt();
}

// --- Command loop --------------------------------------------------------

constexpr const char TARQUEL_VERSION[] = "7.2";

constexpr int LINE_BUFFER_SIZE = 6000;  // characters, terminator included
constexpr int ARG_BUFFER_SIZE = 200;

// Classifies and runs one input line; modifies it in place. 0 on failure.
int process_line(char* line);

// One turn of the command loop: shows the prompt, reads one line from
// in_file and processes it, recovering from any abort. Returns the abort it
// recovered from, if any. The session ends through quit_program (end of
// input, or stdout no longer writable).
std::optional<abort_signal> command_loop_step();

// "Tarquel Version 7.2 (algebraic manipulator).": the interpreter's banner
// and the answer to --version.
void print_version_line();

// Banner, command-line files, then the command loop; leaves only by the
// program_end that quit_program throws.
[[noreturn]] void run_interpreter();

// Cleans a line: strips bit 7 and line ends, decides on the caret, cuts the comment.
void prepare_line(char* line);

// Draws the error caret under column (relative to input_column) when enabled.
void show_caret(int column);

// Writes the reset and normal colour escapes when colour is on.
void default_color();

// One line to read: the prompt shown before it, and whether it is the
// command prompt (where Tab completes command words and Ctrl-C starts the
// line over) rather than a question asked inside a command.
struct line_request {
    const char* prompt;
    bool command_prompt = false;
};

// Shows the prompt and reads one line from standard input into buf (size
// LINE_BUFFER_SIZE); the prompt's width becomes input_column, since the typed
// text starts right after it. Returns 1 for a line, 0 at end of input, and -1
// when the line was longer than the buffer: it is then refused with a message
// and buf is empty. When standard input and output are terminals the line is
// edited with readline and kept in the history; Ctrl-C there discards the
// line at the command prompt and aborts with code 13 inside a command. Other
// input comes from in_file. Ends the session with status 1 when stdout can no
// longer be written.
int read_input_line(char* buf, const line_request& request);

// 1 when everything written to stdout so far has been delivered; otherwise
// prints "tarquel: write error: " and the reason on stderr and returns 0.
bool output_written();

// How the session ends: quit_program throws it, main alone catches it (the
// fuzz target and in-process tests catch it as the end of their session).
// It is not an abort, so no abort point can absorb it.
struct program_end {
    int status;
};

// Ends the session as the quit command does, with the given exit status.
[[noreturn]] void quit_program(int status = 0);

// What main does once the session has ended: removes the temporary file and
// returns the exit status, 1 when stdout could not be written.
int finish_program(const program_end& end);

// Name of the temporary file the edit hand-over uses (deleted on quit).
extern const char* const temp_file_name;

// --- Console -------------------------------------------------------------

// How many lines the history keeps, in memory and in its file.
constexpr int HISTORY_LINES = 1000;

// Chooses the history file: override is TARQUEL_HISTORY (nullptr when unset;
// empty turns saving off), home the home folder (nullptr or empty when
// unknown). Writes the path to path (capacity size) and returns true, or
// returns false when there is no history file.
bool history_file_path(const char* override, const char* home, char* path, int size);

// Loads the history file into readline's history, when there is one.
void load_history();

// Adds a typed line to the history and appends it to the history file; blank
// lines and a repeat of the previous line are not kept.
void remember_line(const char* line);

// What the word under the cursor completes to, by its place on the line.
enum class completion_kind { nothing, command_word, help_topic, range_word, file_name };

// The kind of the word starting at index start of line.
completion_kind completion_kind_at(const char* line, int start);

// The words of kind that begin with text (in either case), in table order;
// stores up to capacity of them in found and returns how many there are.
int completion_candidates(completion_kind kind, const char* text, const char** found, int capacity);

// Readline's completion entry for the command prompt.
char** complete_command_line(const char* text, int start, int end);

// --- Character classes ---------------------------------------------------
// Plain ASCII tests: the C library's versions depend on the locale and take
// only unsigned char values.

inline bool is_ascii_digit(char c) {
    return c >= '0' && c <= '9';
}
// Either case.
inline bool is_ascii_letter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// Lower case only, as in a command word of a line already lower-cased.
inline bool is_lower_letter(char c) {
    return c >= 'a' && c <= 'z';
}
// Space, tab, the line ends, vertical tab and form feed.
inline bool is_white_space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// --- Argument scanners ---------------------------------------------------

char* skip_space(char* p);
char* skip_alpha(char* p);
char* skip_number(char* p);
char* skip_word(char* p);
void to_lower(char* p);
bool is_all(const char* p);
bool extra_chars(char* p);
// Reads p as one variable name and nothing after it into code. False after
// the parser's message or the extra-characters one (input_fault set).
bool read_lone_var(char* p, int32_t& code);
int get_eq_number(char* p);
// Reads an equation number at p (no digits read as 0) into the 0-based space
// and moves p past it and the blanks after it. False after "Invalid equation
// number." (input_fault set) when it names no space.
bool read_eq_number(char*& p, int& space);
bool get_range(char*& p, int& first, int& last);

// --- Command table -------------------------------------------------------

using command_handler = int (*)(char* args);

struct command_row {
    const char* name;
    command_handler handler;
    const char* usage;
    const char* description;
};

constexpr int COMMAND_COUNT = 30;
extern const command_row command_table[COMMAND_COUNT];

// Row matching the command word of length len by the abbreviation rule, or nullptr.
const command_row* find_command(const char* word, int len);

// Handlers owned by the core.
int list_cmd(char* args);
int clear_cmd(char* args);
int copy_cmd(char* args);
int debug_cmd(char* args);
int pause_cmd(char* args);
int remark_cmd(char* args);
int quit_cmd(char* args);
int help_cmd(char* args);

// Definitions of the program-wide state declared in state.h.
#include "core/state.h"

#include "simplify/simplify.h"

// Filled once by alloc_spaces; the length arrays start at zero as statics, so every space begins
// empty.
token* eq_left[EQ_SPACE_MAX];
token* eq_right[EQ_SPACE_MAX];
int eq_left_len[EQ_SPACE_MAX];
int eq_right_len[EQ_SPACE_MAX];
// constinit makes these constant-initialized, so code in other files running during static
// initialization sees the start-up values.
constinit int current_eq = 0;
constinit int eq_space_count = 0;

// Fixed static buffers, unlike the heap-allocated spaces and scratch_expr.
token work_a[MAX_EXPR_TOKENS];
token work_b[MAX_EXPR_TOKENS];
constinit int work_a_len = 0;
constinit int work_b_len = 0;
constinit token* scratch_expr = nullptr;

bool sign_used[SIGN_FLAG_COUNT];

constinit double epsilon = DEFAULT_EPSILON;

constinit bool input_fault = false;
constinit int input_column = 0;
constinit bool caret_enabled = false;
constinit bool domain_error_ok = false;
constinit bool sign_wildcard = false;
constinit bool sign_differs = false;
constinit bool keep_fractions = true;
constinit bool unfactor_numerators = false;
constinit bool numerators_only = false;
constinit int gcd_steps = 0;

// Not constinit: stdin and stdout are not constant expressions.
FILE* in_file = stdin;

constinit bool polynomial_mode = false;

constinit double trial_value = 0.0;
constinit double trial_limit = 0.0;
double prime_base[PRIME_TABLE_SIZE];
int16_t prime_power[PRIME_TABLE_SIZE];
constinit int16_t prime_count = 0;

FILE* out_file = stdout;
constinit bool high_precision = false;
constinit bool shortest_constants = false;
constinit bool ansi_color = false;
constinit int debug_level = 0;

constinit int fraction_print_line = 0;
constinit int fraction_column = 0;
constinit int fraction_top = 0;
constinit int fraction_bottom = 0;

constinit int program_argc = 0;
constinit char** program_argv = nullptr;
constinit int next_arg = 1;
constinit bool color_option_given = false;

constinit int read_depth = 0;

constinit bool quiet_faults = false;
// Reset together with quiet_faults by the engine-mode group, never by the settings group.
constinit fault_kind last_fault = fault_kind::none;

constinit console_kind console = console_kind::undecided;
constinit char* edited_line = nullptr;
constinit bool edited_line_ready = false;
// volatile sig_atomic_t is the type a signal handler may write and the interrupted code read.
volatile std::sig_atomic_t stop_requested = 0;
constinit char history_path[HISTORY_PATH_SIZE] = {};

volatile std::sig_atomic_t interrupt_requested = 0;

namespace {

// All EQ_SPACE_MAX slots are zeroed, whatever eq_space_count is; the token arrays stay allocated,
// and current_eq 0 is space 1.
void reset_spaces() {
    current_eq = 0;
    for (int i = 0; i < EQ_SPACE_MAX; i++) {
        eq_left_len[i] = 0;
        eq_right_len[i] = 0;
    }
    for (bool& flag : sign_used) flag = false;
}

// A file left open by an abort during print or save is closed here.
void reset_output_stream() {
    // After a close out_file points back at stdout, so a second reset never closes the same stream
    // again.
    if (out_file != stdout && out_file != nullptr) fclose(out_file);
    out_file = stdout;
}

void reset_engine_modes() {
    domain_error_ok = false;
    sign_wildcard = false;
    // The only mode whose start-up value is true.
    keep_fractions = true;
    high_precision = false;
    shortest_constants = false;
    polynomial_mode = false;
    quiet_faults = false;
    last_fault = fault_kind::none;
    reset_output_stream();
}

void reset_work() {
    forget_unchanged_exprs();
    work_a_len = 0;
    work_b_len = 0;
    sign_differs = false;
    gcd_steps = 0;
}

void reset_settings() {
    unfactor_numerators = false;
    numerators_only = false;
    debug_level = 0;
    ansi_color = false;
    epsilon = DEFAULT_EPSILON;
}

// Whoever set another input stream owns it and closes it.
void reset_line() {
    in_file = stdin;
    input_fault = false;
    input_column = 0;
    caret_enabled = false;
    // A Ctrl-C noted before the reset is dropped, so it cannot stop the next line's work.
    interrupt_requested = 0;
    read_depth = 0;
}

}  // namespace

// Each group is reset independently, so any combination of flags is valid; RESET_EVERYTHING runs
// all five.
void reset_state(const reset_parts& parts) {
    if (parts.spaces) reset_spaces();
    if (parts.engine_modes) reset_engine_modes();
    if (parts.work) reset_work();
    if (parts.settings) reset_settings();
    if (parts.line) reset_line();
}

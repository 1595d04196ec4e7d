// Definitions of the program-wide state declared in state.h.
#include "core/state.h"

token* eq_left[EQ_SPACE_MAX];
token* eq_right[EQ_SPACE_MAX];
int eq_left_len[EQ_SPACE_MAX];
int eq_right_len[EQ_SPACE_MAX];
constinit int current_eq = 0;
constinit int eq_space_count = 0;

token work_a[MAX_EXPR_TOKENS];
token work_b[MAX_EXPR_TOKENS];
constinit int work_a_len = 0;
constinit int work_b_len = 0;
constinit token* scratch_expr = nullptr;

bool sign_used[SIGN_FLAG_COUNT];

constinit double epsilon = 5e-14;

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

FILE* out_file = stdout;
constinit bool high_precision = false;
constinit bool ansi_color = false;
constinit int debug_level = 0;

constinit int program_argc = 0;
constinit char** program_argv = nullptr;
constinit int next_arg = 1;

constinit console_kind console = console_kind::undecided;
constinit char* edited_line = nullptr;
constinit bool edited_line_ready = false;
constinit char history_path[HISTORY_PATH_SIZE] = {};

volatile std::sig_atomic_t interrupt_requested = 0;

void reset_session_state() {
    domain_error_ok = false;
    sign_wildcard = false;
    keep_fractions = true;
    high_precision = false;
}

// The one reset routine: every resettable variable comes back to its start-up
// value, each named subset restores its own group only, and a variable added
// to state.h without a place in the reset shows up here.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "support/expr_text.h"

namespace {

using StateTest = engine_test;

// One resettable variable: how a session changes it and whether it holds its
// start-up value, with the reset group that restores it.
struct covered_var {
    const char* name;
    // A pointer to a bool member of reset_parts. For a given reset_parts value, parts.*group says
    // whether that reset must bring this variable back.
    bool reset_parts::*group;
    // Moves the variable off its start-up value. Each change picks a value that at_start rejects,
    // such as epsilon 1e-3 against 5e-14, or keep_fractions false because it starts true.
    std::function<void()> change;
    std::function<bool()> at_start;
};

// Shared by the eq_left_len and eq_right_len rows. It passes only when both arrays are zero in all
// EQ_SPACE_MAX spaces, so either row fails while any length in either array is still set.
bool all_spaces_empty() {
    for (int i = 0; i < EQ_SPACE_MAX; i++) {
        if (eq_left_len[i] != 0 || eq_right_len[i] != 0) return false;
    }
    return true;
}

bool no_sign_flags() {
    for (bool flag : sign_used) {
        if (flag) return false;
    }
    return true;
}

// Built once, on the first call, as a function-local static. Each name must match the identifier
// declared in state.h, because the declaration scan below compares these strings against the
// header text.
const std::vector<covered_var>& covered_vars() {
    static const std::vector<covered_var> vars = {
        {"eq_left_len", &reset_parts::spaces, [] { eq_left_len[6] = 3; }, all_spaces_empty},
        {"eq_right_len", &reset_parts::spaces, [] { eq_right_len[6] = 5; }, all_spaces_empty},
        {"current_eq", &reset_parts::spaces, [] { current_eq = 4; },
         [] { return current_eq == 0; }},
        {"sign_used", &reset_parts::spaces, [] { sign_used[63] = true; }, no_sign_flags},
        {"domain_error_ok", &reset_parts::engine_modes, [] { domain_error_ok = true; },
         [] { return !domain_error_ok; }},
        {"sign_wildcard", &reset_parts::engine_modes, [] { sign_wildcard = true; },
         [] { return !sign_wildcard; }},
        {"keep_fractions", &reset_parts::engine_modes, [] { keep_fractions = false; },
         [] { return keep_fractions; }},
        {"high_precision", &reset_parts::engine_modes, [] { high_precision = true; },
         [] { return !high_precision; }},
        {"shortest_constants", &reset_parts::engine_modes, [] { shortest_constants = true; },
         [] { return !shortest_constants; }},
        {"out_file", &reset_parts::engine_modes, [] { out_file = fopen("/dev/null", "w"); },
         [] { return out_file == stdout; }},
        {"work_a_len", &reset_parts::work, [] { work_a_len = 7; }, [] { return work_a_len == 0; }},
        {"work_b_len", &reset_parts::work, [] { work_b_len = 9; }, [] { return work_b_len == 0; }},
        {"sign_differs", &reset_parts::work, [] { sign_differs = true; },
         [] { return !sign_differs; }},
        {"gcd_steps", &reset_parts::work, [] { gcd_steps = 12; }, [] { return gcd_steps == 0; }},
        {"unfactor_numerators", &reset_parts::settings, [] { unfactor_numerators = true; },
         [] { return !unfactor_numerators; }},
        {"numerators_only", &reset_parts::settings, [] { numerators_only = true; },
         [] { return !numerators_only; }},
        {"debug_level", &reset_parts::settings, [] { debug_level = 2; },
         [] { return debug_level == 0; }},
        {"ansi_color", &reset_parts::settings, [] { ansi_color = true; },
         [] { return !ansi_color; }},
        {"epsilon", &reset_parts::settings, [] { epsilon = 1e-3; },
         [] { return epsilon == 5e-14; }},
        {"in_file", &reset_parts::line, [] { in_file = stderr; }, [] { return in_file == stdin; }},
        {"input_fault", &reset_parts::line, [] { input_fault = true; },
         [] { return !input_fault; }},
        {"input_column", &reset_parts::line, [] { input_column = 11; },
         [] { return input_column == 0; }},
        {"caret_enabled", &reset_parts::line, [] { caret_enabled = true; },
         [] { return !caret_enabled; }},
        {"interrupt_requested", &reset_parts::line, [] { interrupt_requested = 1; },
         [] { return interrupt_requested == 0; }},
        {"read_depth", &reset_parts::line, [] { read_depth = 2; }, [] { return read_depth == 0; }},
        {"polynomial_mode", &reset_parts::engine_modes, [] { polynomial_mode = true; },
         [] { return !polynomial_mode; }},
        {"quiet_faults", &reset_parts::engine_modes, [] { quiet_faults = true; },
         [] { return !quiet_faults; }},
        {"last_fault", &reset_parts::engine_modes, [] { last_fault = fault_kind::undefined; },
         [] { return last_fault == fault_kind::none; }},
    };
    return vars;
}

// Set once at start-up (allocation, arguments) or scratch contents that no
// reader trusts across operations.
// The console's own state (terminal or not, readline's line, the history
// file) lasts for the whole run.
const std::set<std::string> never_reset = {
    "eq_left",         "eq_right",           "eq_space_count",  "work_a",
    "work_b",          "scratch_expr",       "program_argc",    "program_argv",
    "next_arg",        "color_option_given", "trial_value",     "trial_limit",
    "prime_base",      "prime_power",        "prime_count",     "fraction_print_line",
    "fraction_column", "fraction_top",       "fraction_bottom", "console",
    "edited_line",     "edited_line_ready",  "stop_requested",  "history_path"};

// Each change touches its own variable, so the order of the calls does not affect the resulting
// state.
void change_all() {
    for (const covered_var& v : covered_vars()) v.change();
}

// The first loop proves that every change really leaves the start-up value. Without it, a change
// that did nothing would let the check after the reset pass trivially.
TEST_F(StateTest, EverythingComesBackToItsStartUpValue) {
    change_all();
    for (const covered_var& v : covered_vars()) EXPECT_FALSE(v.at_start()) << v.name;
    reset_state(RESET_EVERYTHING);
    for (const covered_var& v : covered_vars()) EXPECT_TRUE(v.at_start()) << v.name;
}

// After everything is changed, a subset reset must restore exactly the variables whose group flag
// it sets and leave the others at their changed values. The full reset at the end of each pass
// clears the leftovers before the next subset is tried.
TEST_F(StateTest, NamedSubsetsRestoreTheirGroupsOnly) {
    for (const reset_parts& parts : {RESET_AFTER_ABORT, RESET_SPACES}) {
        change_all();
        reset_state(parts);
        for (const covered_var& v : covered_vars()) {
            EXPECT_EQ(v.at_start(), parts.*v.group) << v.name;
        }
        reset_state(RESET_EVERYTHING);
    }
}

// Reads state.h at test time through the TARQUEL_SOURCE_DIR path. It checks each extern
// declaration that fits on one line against the covered list and the never_reset set.
TEST_F(StateTest, EveryDeclaredVariableIsResetOrSetOnlyAtStartUp) {
    std::ifstream header(TARQUEL_SOURCE_DIR "/src/core/state.h");
    ASSERT_TRUE(header) << "cannot read state.h";
    std::set<std::string> covered;
    for (const covered_var& v : covered_vars()) covered.insert(v.name);
    // Matches a line starting with extern whose text up to the semicolon has no parenthesis, so
    // function declarations are skipped. The lazy prefix lets the group take the last identifier,
    // with any array bound after it. For example, extern int eq_left_len[EQ_SPACE_MAX]; captures
    // eq_left_len.
    const std::regex declaration(R"(^extern\s[^;(]*?(\w+)(\[[^\]]*\])?;)");
    std::string text;
    int found = 0;
    while (std::getline(header, text)) {
        std::smatch m;
        if (!std::regex_search(text, m, declaration)) continue;
        found++;
        const std::string name = m[1];
        EXPECT_TRUE(covered.count(name) || never_reset.count(name))
            << name << " is declared in state.h but no reset group restores it";
    }
    // Guards the scan itself. If the pattern stopped matching the header's declarations, zero
    // names would be checked and the loop above would pass silently.
    EXPECT_GT(found, 20);
}

}  // namespace

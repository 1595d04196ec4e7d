// The solve driver's refusals and its behaviour under Ctrl-C, and the
// calculate command's private abort points.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "commands/commands.h"
#include "core/core.h"
#include "solve/solve.h"
#include "support/expr_text.h"

namespace {

using DriverTest = engine_test;

// Runs one line as the command loop does, recovering from an abort the same
// way. Returns the abort code, or -1 when the line ended normally.
int run_line(const char* text, std::string* out = nullptr) {
    // The text is copied into a writable buffer of the size the command loop uses, so it must fit
    // in LINE_BUFFER_SIZE bytes, terminator included.
    char line[LINE_BUFFER_SIZE];
    strcpy(line, text);
    int code = -1;
    const std::string said = capture_output([&] {
        code = abort_code_of([&] { process_line(line); });
        // Resetting happens only after an abort and inside the capture, so anything the reset
        // prints is also kept out of the output.
        if (code >= 0) reset_after_abort();
    });
    if (out) *out = said;
    return code;
}

std::string stored(int space) {
    return expr_to_string(eq_left[space], eq_left_len[space]) + " = " +
           expr_to_string(eq_right[space], eq_right_len[space]);
}

TEST_F(DriverTest, OnlyOneVariableOrZeroCanBeSolvedFor) {
    run_line("y=m*x+b");
    const test_expr two_tokens = parse_text("x*y");
    const test_expr five = parse_text("5");
    // Both "x*y" and the constant 5 are refused the same way: 0 is returned, one line is printed,
    // and the stored equation is left unchanged.
    for (const test_expr* want : {&two_tokens, &five}) {
        int result = -1;
        const std::string out = capture_output([&] {
            result = solve_for(want->t, want->n, eq_left[0], eq_left_len[0], eq_right[0],
                               eq_right_len[0]);
        });
        EXPECT_EQ(result, 0);
        EXPECT_EQ(out, "This program will only solve for a single variable or for zero.\n");
        EXPECT_EQ(stored(0), "y = (m*x)+b");
    }
}

TEST_F(DriverTest, InterruptEndsTheSolveAndKeepsTheEquation) {
    run_line("y=m*x+b");
    // The flag is raised before the solve starts, so the solve stops at its first interrupt check
    // and the line ends with ABORT_ABRUPT after printing only a newline.
    interrupt_requested = 1;
    std::string out;
    EXPECT_EQ(run_line("x", &out), ABORT_ABRUPT);
    EXPECT_EQ(out, "\n");
    EXPECT_EQ(current_eq, 0);
    EXPECT_EQ(stored(0), "y = (m*x)+b");
    // No other equation space has been filled, which shows the stopped solve stored no result
    // anywhere.
    for (int i = 1; i < EQ_SPACE_MAX; i++) EXPECT_EQ(eq_left_len[i], 0) << i;
}

TEST_F(DriverTest, InterruptWhilePreparingEndsCalculateQuietly) {
    // The sign1 in the equation gives calculate something to prepare before it reaches its
    // interrupt check.
    run_line("x=2*sign1");
    interrupt_requested = 1;
    char no_args[] = "";
    int result = -1;
    const std::string out = capture_output([&] { result = calculate(no_args); });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(out, "\n");
    EXPECT_EQ(stored(0), "x = 2*sign1");
    // Calculate clears the flag itself, so the next command does not stop at once.
    EXPECT_EQ(interrupt_requested, 0);
}

}  // namespace

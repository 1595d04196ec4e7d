// calculate: Ctrl-C during the evaluation loop ends the command.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "commands/commands.h"
#include "io/io.h"
#include "support/expr_text.h"

namespace {

// Stores "x = sign+sign0+...+sign62" in space 0: 2^64 combinations, which
// only an interrupt can end.
void store_all_sign_variables() {
    std::string text = "sign";
    for (int k = 0; k <= 62; k++) text += "+sign" + std::to_string(k);
    const test_expr left = parse_text("x");
    const test_expr right = parse_text(text);
    block_move(eq_left[0], left.t, left.n);
    eq_left_len[0] = left.n;
    block_move(eq_right[0], right.t, right.n);
    eq_right_len[0] = right.n;
    current_eq = 0;
}

}  // namespace

class calculate_test : public engine_test {};

// The interrupt is raised by a reader thread once the second solution has
// been printed, so it always lands inside the evaluation loop.
TEST_F(calculate_test, InterruptEndsTheEvaluationLoop) {
    store_all_sign_variables();
    int pipe_fd[2];
    ASSERT_EQ(pipe(pipe_fd), 0);
    fflush(stdout);
    const int saved_fd = dup(1);
    dup2(pipe_fd[1], 1);
    close(pipe_fd[1]);
    std::thread reader([read_fd = pipe_fd[0]] {
        std::string seen;
        char chunk[4096];
        ssize_t got;
        bool raised = false;
        while ((got = read(read_fd, chunk, sizeof chunk)) > 0) {
            if (raised) continue;
            seen.append(chunk, static_cast<size_t>(got));
            if (seen.find("Solution #2 ") == std::string::npos) continue;
            interrupt_requested = 1;
            raised = true;
        }
        close(read_fd);
    });
    char no_args[] = "";
    const int code = abort_code_of([&] { calculate(no_args); });
    fflush(stdout);
    dup2(saved_fd, 1);
    close(saved_fd);
    reader.join();
    EXPECT_EQ(code, ABORT_ABRUPT);
    EXPECT_EQ(interrupt_requested, 0);
}

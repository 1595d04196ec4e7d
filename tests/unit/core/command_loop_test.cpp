// The command loop run in-process, one step at a time: how a session ends,
// what a step reports after an abort, and which Ctrl-C a new line ignores.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "support/expr_text.h"

namespace {

using CommandLoopTest = engine_test;

struct session_result {
    std::string output;
    int status = -1;  // exit status carried by program_end; -1 if never ended
    std::vector<int> aborts;
};

// Runs typed lines through command_loop_step until the session ends.
// Before the first step, pending_interrupt is left as if Ctrl-C had come
// during earlier work that never polled it.
session_result run_lines(std::string text, bool pending_interrupt = false) {
    session_result result;
    FILE* input = fmemopen(text.data(), text.size(), "r");
    in_file = input;
    interrupt_requested = pending_interrupt ? 1 : 0;
    result.output = capture_output([&] {
        try {
            for (int step = 0; step < 100; step++) {
                if (auto abort = command_loop_step()) result.aborts.push_back(abort->code);
            }
        } catch (const program_end& end) {
            result.status = end.status;
        }
    });
    in_file = stdin;
    fclose(input);
    return result;
}

TEST_F(CommandLoopTest, QuitAndEndOfInputEndTheSessionWithStatusZero) {
    const session_result quit = run_lines("a=b\nquit\nc=d\n");
    EXPECT_EQ(quit.status, 0);
    EXPECT_EQ(quit.output, "1-> #1: a = b\n1-> ");  // nothing after quit is read
    const session_result ended = run_lines("c=d\n");
    EXPECT_EQ(ended.status, 0);
    EXPECT_EQ(ended.output, "1-> #2: c = d\n2-> ");
}

int open_fd_count() {
    const std::filesystem::directory_iterator fds("/proc/self/fd");
    return static_cast<int>(std::distance(begin(fds), end(fds)));
}

TEST_F(CommandLoopTest, QuitReadFromAFileEndsTheSessionWithTheFileClosed) {
    const std::string name = "/tmp/tarquel_read_quit_" + std::to_string(getpid()) + ".txt";
    FILE* file = fopen(name.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("a=b\nquit\nc=d\n", file);
    fclose(file);
    const int open_fds = open_fd_count();
    const session_result r = run_lines("read " + name + "\n");
    remove(name.c_str());
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "1-> 1-> a=b\n#1: a = b\n1-> quit\n");
    EXPECT_EQ(open_fd_count(), open_fds);
}

TEST_F(CommandLoopTest, AStepReportsTheAbortItRecoveredFrom) {
    const session_result r = run_lines("a=b\nc=1/0\nlist all\n");
    EXPECT_EQ(r.aborts, std::vector<int>{ABORT_ERROR});
    EXPECT_EQ(r.output,
              "1-> #1: a = b\n"
              "1-> Divide by zero error!\nOperation aborted.\n"
              "2-> #1: a = b\n2-> ");
}

TEST_F(CommandLoopTest, StaleInterruptIsDroppedAtTheCommandPromptOnly) {
    // Nothing was running at the prompt: the line typed there goes ahead.
    const session_result at_prompt = run_lines("a=b\n", true);
    EXPECT_TRUE(at_prompt.aborts.empty());
    EXPECT_EQ(at_prompt.output, "1-> #1: a = b\n1-> ");

    // A question asked inside a command belongs to that command's work:
    // the interrupt ends it once the answer is in.
    char typed[] = "\n";
    FILE* input = fmemopen(typed, 1, "r");
    in_file = input;
    interrupt_requested = 1;
    char answer[LINE_BUFFER_SIZE];
    int code = -1;
    capture_output(
        [&] { code = abort_code_of([&] { read_input_line(answer, {.prompt = "? "}); }); });
    in_file = stdin;
    fclose(input);
    EXPECT_EQ(code, ABORT_ABRUPT);
}

}  // namespace

// Test helper: typed lines through the command loop, with a file as standard input.
#include "support/session.h"

#include <unistd.h>

#include <cstdio>

#include "core/core.h"
#include "support/expr_text.h"

namespace {

// Processes lines until the session ends (end of input or quit), as the
// command loop does.
void process_all_lines() {
    try {
        for (;;) command_loop_step();
    } catch (const program_end&) {
    }
}

}  // namespace

std::string run_session(const std::string& input) {
    char path[] = "/tmp/tarquel_input_XXXXXX";
    const int fd = mkstemp(path);
    if (write(fd, input.data(), input.size()) != static_cast<ssize_t>(input.size())) {
        ADD_FAILURE() << "cannot write the session input";
    }
    lseek(fd, 0, SEEK_SET);
    const int saved_fd = dup(0);
    dup2(fd, 0);
    clearerr(stdin);
    // Every line is read to the end, so nothing is left in stdin's buffer
    // when the real standard input comes back.
    const std::string out = capture_output(process_all_lines);
    dup2(saved_fd, 0);
    close(saved_fd);
    clearerr(stdin);
    close(fd);
    unlink(path);
    return out;
}

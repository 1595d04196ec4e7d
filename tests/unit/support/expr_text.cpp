// Test helpers shared by the unit tests.
#include "support/expr_text.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "io/io.h"
#include "simplify/simplify.h"

test_expr parse_text(const std::string& text) {
    test_expr e;
    // parse_expr runs with input_column at 0, and the caller's value comes back afterwards.
    int saved_column = input_column;
    input_column = 0;
    const char* end = parse_expr(e.t, e.n, text.c_str());
    input_column = saved_column;
    // EXPECT_NE only records the failure; the expression is still returned.
    EXPECT_NE(end, nullptr) << "parse failed: " << text;
    return e;
}

std::string expr_to_string(const token* e, int n) {
    char* buf = nullptr;
    size_t size = 0;
    FILE* mem = open_memstream(&buf, &size);
    FILE* saved = out_file;
    bool saved_color = ansi_color;
    // print_expr writes to out_file, pointed here at a memory stream with colour off so no escape
    // codes reach the string.
    out_file = mem;
    ansi_color = false;
    print_expr(e, n);
    out_file = saved;
    ansi_color = saved_color;
    // buf and size are final only once the stream is closed; the buffer then belongs to the caller
    // and is freed below.
    fclose(mem);
    std::string s(buf, size);
    free(buf);
    return s;
}

std::string capture_stdout(void (*fn)(void*), void* arg) {
    // Flushing before fn keeps earlier output out of the capture; flushing after lets fn's
    // buffered output reach the file before fd 1 returns.
    fflush(stdout);
    char path[] = "/tmp/tarquel_capture_XXXXXX";
    int fd = mkstemp(path);
    int saved_fd = dup(1);
    dup2(fd, 1);
    try {
        fn(arg);
    } catch (...) {
        fflush(stdout);
        dup2(saved_fd, 1);
        close(saved_fd);
        close(fd);
        unlink(path);
        throw;
    }
    fflush(stdout);
    dup2(saved_fd, 1);
    close(saved_fd);
    std::string out;
    FILE* f = fopen(path, "r");
    char chunk[4096];
    size_t got;
    while (f && (got = fread(chunk, 1, sizeof chunk, f)) > 0) out.append(chunk, got);
    if (f) fclose(f);
    close(fd);
    unlink(path);
    return out;
}

void reset_test_state() {
    // Spaces are allocated only the first time through; later calls just reset.
    if (eq_space_count == 0) alloc_spaces();
    reset_state(RESET_EVERYTHING);
}

test_expr organized(const std::string& text) {
    test_expr e = parse_text(text);
    organize(e.t, e.n);
    return e;
}

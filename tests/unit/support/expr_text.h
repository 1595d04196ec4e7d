// Test helpers: build token arrays from text with the real parser and print
// them back with the real display, so a case reads "a+b*c", not a token dump.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "core/core.h"

// A token array with its count, sized like the system's expressions.
struct test_expr {
    token t[SCRATCH_EXPR_TOKENS];
    int n = 0;
};

// Parses text (lower case, no "=") into a fresh expression. Fails the current
// test when the parser reports an error.
test_expr parse_text(const std::string& text);

// The one-line display of e, as print_expr writes it (colour off).
std::string expr_to_string(const token* e, int n);
inline std::string expr_to_string(const test_expr& e) {
    return expr_to_string(e.t, e.n);
}

// Runs fn with out_file and stdout output captured; returns what was printed.
template <class Fn>
std::string capture_output(Fn fn);

// Captures everything written to stdout while fn runs.
std::string capture_stdout(void (*fn)(void*), void* arg);

template <class Fn>
std::string capture_output(Fn fn) {
    return capture_stdout([](void* p) { (*static_cast<Fn*>(p))(); }, &fn);
}

// Runs fn and returns the abort code it ended with, or -1 when it returned.
template <class Fn>
int abort_code_of(Fn fn) {
    try {
        fn();
    } catch (const abort_signal& a) {
        return a.code;
    }
    return -1;
}

// Prepares the program state as start-up would (spaces allocated and empty,
// flags reset); safe to call before every test.
void reset_test_state();

// Fixture for tests that touch program state: starts each test from a fresh
// session and leaves a fresh one behind for the tests that use no fixture
// (see reset_test_state).
class engine_test : public ::testing::Test {
   protected:
    void SetUp() override { reset_test_state(); }
    void TearDown() override { reset_test_state(); }
};

// parse_text followed by organize, the form every pass expects.
test_expr organized(const std::string& text);

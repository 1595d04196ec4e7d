// Entry simplification and the wrappers: what each one runs, and that the
// whole entry simplification (and the fuller loops) keep the value of random
// expressions and always come to an end.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "io/io.h"
#include "simplify/simplify.h"
#include "support/eval.h"
#include "support/expr_text.h"

namespace {

using EntryTest = engine_test;

void store(int space, const char* left, const char* right) {
    const test_expr l = parse_text(left);
    const test_expr r = parse_text(right);
    block_move(eq_left[space], l.t, l.n);
    eq_left_len[space] = l.n;
    block_move(eq_right[space], r.t, r.n);
    eq_right_len[space] = r.n;
}

TEST_F(EntryTest, EntrySpaceSimplifiesBothSides) {
    EXPECT_EQ(capture_output([] { simplify_entry_space(3); }), "Undefined equation.\n");
    EXPECT_EQ(eq_left_len[3], 0);
    store(3, "a*b+a*c", "(b^c)*(b^d)");
    EXPECT_EQ(capture_output([] { simplify_entry_space(3); }), "");
    EXPECT_EQ(capture_output([] { list_eq(3); }), "#4: a*(b+c) = b^(c+d)\n");
}

TEST_F(EntryTest, WrappersRunTheLoopWithTheirFixedArguments) {
    const struct {
        const char* before;
        int which;  // 0 basic, 1 div merging exponents, 2 div without
        const char* after;
    } cases[] = {
        {"a^x*b^x", 0, "(a*b)^x"},
        {"a^x*b^x", 1, "(a*b)^x"},
        {"a^x*b^x", 2, "(a^x)*(b^x)"},
        {"(a/b+c/d)^2", 0, "((a/b)+(c/d))^2"},
        {"(a/b+c/d)^2", 1, "(((a*d)+(c*b))/b/d)^2"},
        {"a/b+c/d", 1, "(a/b)+(c/d)"},
        {"x*x/x", 0, "x"},
    };
    for (const auto& c : cases) {
        test_expr e = parse_text(c.before);
        if (c.which == 0) simplify_basic(e.t, e.n);
        if (c.which != 0) simplify_div(e.t, e.n, {.merge_exponents = c.which == 1});
        EXPECT_EQ(expr_to_string(e), c.after) << c.before << " " << c.which;
    }
}

// Sets the Ctrl-C flag when a case runs longer than the bound, so that a
// loop that never ends comes back with code 13 instead of hanging the run.
class watchdog {
   public:
    explicit watchdog(std::chrono::seconds bound)
        : thread_([this, bound] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (!done_cv_.wait_for(lock, bound, [this] { return done_; })) {
                  interrupt_requested = 1;
              }
          }) {}
    ~watchdog() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        done_cv_.notify_all();
        thread_.join();
    }

   private:
    std::mutex mutex_;
    std::condition_variable done_cv_;
    bool done_ = false;
    std::thread thread_;
};

// Aborts a random expression may legitimately meet: arithmetic faults on
// its constants, and growth past the token limit.
bool is_expected_abort(const std::string& message) {
    return message == "Divide by zero error!\n" || message == "Floating point value invalid!\n" ||
           message == "Floating point overflow!\n" || message == "Overflow error in constant!\n" ||
           message == "Expression too large.\n";
}

using simplifier = void (*)(token*, int&);

// A sum of products drawn from a small pool of random subexpressions, so
// that like terms, common factors, common divisors and equal bases meet.
std::string random_compound(std::mt19937& rng, const expr_options& options) {
    std::uniform_int_distribution<int> pick(0, 9);
    std::string pool[4];
    for (std::string& sub : pool) sub = "(" + random_expression(rng, options) + ")";
    const int terms = 2 + pick(rng) % 4;
    std::string text;
    for (int t = 0; t < terms; t++) {
        if (t) text += pick(rng) < 6 ? "+" : "-";
        if (pick(rng) < 4) text += std::to_string(1 + pick(rng)) + "*";
        const int factors = 1 + pick(rng) % 3;
        for (int f = 0; f < factors; f++) {
            if (f) text += pick(rng) < 7 ? "*" : "/";
            text += pool[pick(rng) % 4];
            if (pick(rng) < 2) text += "^" + std::to_string(1 + pick(rng) % 3);
        }
    }
    return text;
}

// Runs simplify on count random expressions and checks each ends (within a
// generous bound), stays valid and keeps its value at three points.
void check_value_kept(simplifier simplify, int count, unsigned seed, expr_options options) {
    std::mt19937 rng(seed);
    constexpr int POINTS = 3;
    for (int i = 0; i < count; i++) {
        const std::string text =
            i % 2 ? random_compound(rng, options) : random_expression(rng, options);
        test_expr e = parse_text(text);
        cvalue before[POINTS];
        double largest[POINTS];
        for (int p = 0; p < POINTS; p++) {
            before[p] =
                eval_tokens(e.t, e.n, eval_point{static_cast<uint64_t>(p + 1)}, &largest[p]);
        }
        int code = -1;
        std::string out;
        {
            watchdog guard(std::chrono::seconds(60));
            out = capture_output([&] { code = abort_code_of([&] { simplify(e.t, e.n); }); });
        }
        interrupt_requested = 0;
        if (code != -1) {
            EXPECT_TRUE(code == 2 && is_expected_abort(out))
                << text << "\n  ended with code " << code << ": " << out;
            continue;
        }
        ASSERT_TRUE(is_valid_expression(e.t, e.n)) << text << "\n  became " << expr_to_string(e);
        for (int p = 0; p < POINTS; p++) {
            if (!is_finite_value(before[p]) || largest[p] > 1e12) continue;
            double largest_after = 0.0;
            const cvalue after =
                eval_tokens(e.t, e.n, eval_point{static_cast<uint64_t>(p + 1)}, &largest_after);
            EXPECT_TRUE(values_agree(before[p], after, std::max(largest[p], largest_after)))
                << text << "\n  became " << expr_to_string(e) << "\n  at point " << p + 1 << ": "
                << before[p] << " vs " << after;
        }
    }
}

TEST_F(EntryTest, EntrySimplificationKeepsTheValueAndEnds) {
    expr_options options;
    check_value_kept(simplify_basic, 400, 1101, options);
    options.depth = 2;
    options.power_weight = 5;
    check_value_kept(simplify_basic, 300, 1102, options);
}

TEST_F(EntryTest, FullerLoopsKeepTheValueAndEnd) {
    expr_options options;
    options.factorials = false;
    options.depth = 2;
    check_value_kept([](token* e, int& n) { simplify_div(e, n, {.merge_exponents = true}); }, 200,
                     1201, options);
    check_value_kept(
        [](token* e, int& n) { elim_loop(e, n, {.fractions = fraction_mode::any_sum}); }, 200, 1202,
        options);
    check_value_kept(
        [](token* e, int& n) {
            elim_loop(e, n,
                      {.pull = {.var = VB_EXACT_MATCH, .power = 1.0},
                       .merge_exponents = true,
                       .merge_bases = false});
        },
        200, 1203, options);
    check_value_kept(collect_by_variables, 200, 1204, options);
}

}  // namespace

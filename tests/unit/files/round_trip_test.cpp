// Saving and reading back: every stored equation returns bit for bit, for
// random doubles over the whole finite range, subnormals included.
#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "files/files.h"
#include "support/expr_text.h"

namespace {

class round_trip_test : public engine_test {
   protected:
    void SetUp() override {
        engine_test::SetUp();
        ASSERT_NE(mkdtemp(dir), nullptr);
        file = std::string(dir) + "/eqs.txt";
    }
    void TearDown() override {
        unlink(file.c_str());
        rmdir(dir);
        engine_test::TearDown();
    }
    char dir[32] = "/tmp/tarquel_save_XXXXXX";
    std::string file;
};

// Any finite double but -0 (which is stored as 0 and so never saved).
double random_double(std::mt19937_64& rng) {
    for (;;) {
        const double d = std::bit_cast<double>(rng());
        if (std::isfinite(d) && !(d == 0.0 && std::signbit(d))) return d;
    }
}

// a = c0*x + c1*y^c2, with the levels organize gives it.
void store_equation(int space, const double c[3]) {
    eq_left[space][0] = make_variable('a', 1);
    eq_left_len[space] = 1;
    const token right[] = {
        make_constant(c[0], 2),    make_operator(OP_TIMES, 2), make_variable('x', 2),
        make_operator(OP_PLUS, 1), make_constant(c[1], 2),     make_operator(OP_TIMES, 2),
        make_variable('y', 3),     make_operator(OP_POWER, 3), make_constant(c[2], 3)};
    block_move(eq_right[space], right, 9);
    eq_right_len[space] = 9;
}

bool same_tokens(const token* a, const token* b, int n) {
    for (int i = 0; i < n; i++) {
        if (a[i].kind != b[i].kind || a[i].level != b[i].level) return false;
        if (a[i].kind == TOK_CONSTANT
                ? std::bit_cast<uint64_t>(a[i].number) != std::bit_cast<uint64_t>(b[i].number)
            : a[i].kind == TOK_VARIABLE ? a[i].var_code != b[i].var_code
                                        : a[i].op_code != b[i].op_code)
            return false;
    }
    return true;
}

// Saves all seven spaces, clears them and reads the file back.
void save_and_read(const std::string& file) {
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    unlink(file.c_str());
    capture_output([&] {
        ASSERT_EQ(save_cmd(name.data()), 1);
        clear_all_spaces();
        ASSERT_EQ(read_file(name.data()), 1);
    });
}

TEST_F(round_trip_test, SavedEquationsReadBackBitForBit) {
    std::mt19937_64 rng(20240613);
    std::vector<double> values = {4.9406564584124654e-324,
                                  -4.9406564584124654e-324,
                                  2.2250738585072009e-308,
                                  2.2250738585072014e-308,
                                  1.7976931348623157e308,
                                  -1.7976931348623157e308,
                                  0.1,
                                  1.0 / 3.0,
                                  1.2345678901234567,
                                  98765432109876543.0,
                                  0.0,
                                  -2.5e-310};
    while (values.size() < 3 * EQ_SPACE_MAX * 300) values.push_back(random_double(rng));
    token left[EQ_SPACE_MAX][MAX_EXPR_TOKENS];
    token right[EQ_SPACE_MAX][MAX_EXPR_TOKENS];
    for (size_t next = 0; next < values.size();) {
        for (int space = 0; space < EQ_SPACE_MAX; space++, next += 3) {
            store_equation(space, &values[next]);
            block_move(left[space], eq_left[space], eq_left_len[space]);
            block_move(right[space], eq_right[space], eq_right_len[space]);
        }
        save_and_read(file);
        for (int space = 0; space < EQ_SPACE_MAX; space++) {
            ASSERT_EQ(eq_left_len[space], 1);
            ASSERT_EQ(eq_right_len[space], 9);
            ASSERT_TRUE(same_tokens(left[space], eq_left[space], 1));
            ASSERT_TRUE(same_tokens(right[space], eq_right[space], 9))
                << "space " << space + 1 << ": " << expr_to_string(right[space], 9)
                << " came back as " << expr_to_string(eq_right[space], 9);
        }
    }
}

// a = c0 + c1 + ... as one flat sum of all the values given.
void store_sum(int space, const std::vector<double>& values) {
    eq_left[space][0] = make_variable('a', 1);
    eq_left_len[space] = 1;
    int n = 0;
    for (double v : values) {
        if (n > 0) eq_right[space][n++] = make_operator(OP_PLUS, 1);
        eq_right[space][n++] = make_constant(v, 1);
    }
    eq_right_len[space] = n;
}

// 240 constants: a long sum that still parses (479 tokens).
constexpr int SUM_TERMS = 240;

// With 20 digits every 3e-300 takes 26 characters and the line passes what
// read takes back; with the fewest exact digits it is 6, and the line fits.
TEST_F(round_trip_test, ALineTooLongWithTwentyDigitsIsWrittenWithTheFewestExactOnes) {
    std::vector<double> values(SUM_TERMS, 3e-300);
    values[7] = 0.1;
    values[100] = 1.0 / 3.0;
    store_sum(0, values);
    token right[MAX_EXPR_TOKENS];
    block_move(right, eq_right[0], eq_right_len[0]);
    const int right_len = eq_right_len[0];
    save_and_read(file);
    ASSERT_EQ(eq_right_len[0], right_len);
    EXPECT_TRUE(same_tokens(right, eq_right[0], right_len));
}

// Equations read could not take back whole: a line too long for its buffer
// even with the fewest exact digits (seventeen digits and an exponent each),
// and a side of 499 tokens, more than the parser takes however short its
// line. The save is refused with a message and writes no file, for read
// would stop at that line and lose every equation after it.
TEST_F(round_trip_test, AnEquationReadCouldNotTakeBackIsNotSaved) {
    struct row {
        int space;
        std::vector<double> terms;
        const char* said;
    };
    const row rows[] = {
        {2, std::vector<double>(SUM_TERMS, -1.2345678901234567e-300),
         "Equation #3 is too long to write to a file.\n"},
        {0, std::vector<double>(MAX_EXPR_TOKENS / 2, 3.0),
         "Equation #1 is too long to write to a file.\n"},
    };
    std::vector<char> name(file.begin(), file.end());
    name.push_back('\0');
    for (const row& r : rows) {
        clear_all_spaces();
        store_sum(r.space, r.terms);
        unlink(file.c_str());
        int saved = -1;
        const std::string said = capture_output([&] { saved = save_cmd(name.data()); });
        EXPECT_EQ(saved, 0) << r.said;
        EXPECT_EQ(said, r.said);
        EXPECT_NE(access(file.c_str(), F_OK), 0) << r.said;
    }
}

}  // namespace

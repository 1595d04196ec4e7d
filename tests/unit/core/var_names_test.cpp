// Variable names: text to var_code and back, widths, reserved names, the
// subscript and prime limits and the sign flags set while parsing.
#include <gtest/gtest.h>

#include <string>

#include "support/expr_text.h"

namespace {

using VarNamesTest = engine_test;

// print_var with true writes the name and returns its width. Flushing out_file inside the capture
// makes sure any buffered text is written before the capture ends.
std::string printed(int32_t code, int* width) {
    return capture_output([&] {
        *width = print_var(code, true);
        fflush(out_file);
    });
}

TEST_F(VarNamesTest, NamesRoundTripWithTheirWidths) {
    struct {
        const char* text;
        int width;
    } cases[] = {
        {"x", 1},     {"x1", 2},   {"x_y", 3}, {"x_y12''", 7}, {"y_percent_change", 16},
        {"sign3", 5}, {"sign", 4}, {"z62", 3}, {"a'", 2},      {"q_r0'_percent_change", 20},
    };
    for (auto& c : cases) {
        int32_t code = -1;
        // Writes the code through its reference and returns a pointer just past the name, or
        // nullptr when no name can be read.
        const char* end = parse_var_name(code, c.text);
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(*end, '\0') << c.text;
        int width = 0;
        EXPECT_EQ(printed(code, &width), c.text);
        EXPECT_EQ(width, c.width) << c.text;
        // Measuring alone writes nothing.
        EXPECT_EQ(capture_output([&] { EXPECT_EQ(print_var(code, false), c.width); }), "");
    }
}

// The cases show the layout. The first letter sits in the low 7 bits, and a letter after an
// underscore is multiplied by 128. The subscript plus one is multiplied by 0x4000, _percent_change
// sets bit 0x100000, and the prime count is multiplied by 0x200000. For x_y: 120 * 128 + 121 =
// 15481. Since x07 stores 8 just as x7 would, leading zeros do not survive a round trip.
TEST_F(VarNamesTest, CodesFollowTheBitLayout) {
    struct {
        const char* text;
        int32_t code;
    } cases[] = {
        {"x", 'x'},
        {"x_y", 'x' * 128 + 'y'},
        {"x0", 'x' + 1 * 0x4000},
        {"x07", 'x' + 8 * 0x4000},  // leading zeros are lost
        {"x62", 'x' + 63 * 0x4000},
        {"x''", 'x' + 2 * 0x200000},
        {"x_percent_change", 'x' | 0x100000},
        {"sign", VB_SIGN},
        {"sign0", VB_SIGN + 0x4000},
        {"i#", VB_I},
        {"e#", VB_E},
        {"p#", VB_PI},
        {"pi", VB_PI},
    };
    for (auto& c : cases) {
        int32_t code = -1;
        ASSERT_NE(parse_var_name(code, c.text), nullptr) << c.text;
        EXPECT_EQ(code, c.code) << c.text;
    }
}

// The parser stops after the longest name it accepts and leaves the rest for the caller. So xy
// takes one character, x1_y takes two, and pie takes the two letters of pi.
TEST_F(VarNamesTest, LongerWordsAreSplitAfterAName) {
    struct {
        const char* text;
        int length;  // characters taken by the name
    } cases[] = {
        {"signal", 4},  // sign, then a*l by implicit multiplication
        {"pie", 2},     // pi times e
        {"e#x", 2},     // constants take no subscript, primes or suffix
        {"p#'", 2},    {"i#1", 2}, {"xy", 1}, {"x_y_z", 3}, {"x_percent_changes", 16}, {"x1_y", 2},
    };
    for (auto& c : cases) {
        int32_t code = 0;
        const char* end = parse_var_name(code, c.text);
        ASSERT_NE(end, nullptr) << c.text;
        EXPECT_EQ(end - c.text, c.length) << c.text;
    }
}

// Rejected input includes a subscript above 62, a leading underscore or digit, and an underscore
// not followed by a letter. On every failure the code keeps its earlier value.
TEST_F(VarNamesTest, InvalidNamesFailAndLeaveTheCodeAlone) {
    const char* cases[] = {"_x",     "#",  "1x",  "",    "x63",   "x100",
                           "sign63", "x_", "x_1", "x_'", "x65598"};
    for (const char* text : cases) {
        int32_t code = 12345;
        EXPECT_EQ(parse_var_name(code, text), nullptr) << text;
        EXPECT_EQ(code, 12345) << text;
    }
}

// 1023 primes give 1023 * 0x200000 = 0x7FE00000, still below bit 31, so the code stays positive.
// One more prime would reach 0x80000000, and that is refused.
TEST_F(VarNamesTest, PrimesStopAtBitThirtyOne) {
    std::string text = "x" + std::string(1023, '\'');
    int32_t code = 0;
    ASSERT_NE(parse_var_name(code, text.c_str()), nullptr);
    EXPECT_EQ(static_cast<uint32_t>(code) / 0x200000u, 1023u);
    EXPECT_GT(code, 0);
    text += "'";
    EXPECT_EQ(parse_var_name(code, text.c_str()), nullptr);
}

// The flag index is the subscript plus one, matching the code field. sign0 sets index 1 and sign62
// sets index 63, while bare sign sets nothing and index 0 stays clear.
TEST_F(VarNamesTest, SubscriptedSignVariablesSetTheirFlag) {
    int32_t code = 0;
    parse_var_name(code, "sign");
    for (bool flag : sign_used) EXPECT_FALSE(flag);
    parse_var_name(code, "sign0");
    EXPECT_TRUE(sign_used[1]);
    EXPECT_FALSE(sign_used[0]);
    parse_var_name(code, "sign62");
    EXPECT_TRUE(sign_used[63]);
    parse_var_name(code, "x5");  // only sign variables count
    EXPECT_FALSE(sign_used[6]);
}

// VB_SIGN + 11 * 0x4000 prints sign10, because the stored field is one above the printed
// subscript.
TEST_F(VarNamesTest, ReservedBasesPrintTheirNames) {
    struct {
        int32_t code;
        const char* text;
        int width;
    } cases[] = {
        {VB_NULL, "NULL", 4},
        {VB_E, "e#", 2},
        {VB_PI, "p#", 2},
        {VB_I, "i#", 2},
        {VB_SIGN + 11 * 0x4000, "sign10", 6},  // a two-digit subscript adds 2
        {VB_LIMIT_OF_0, "limit_of_0", 10},
        {VB_SPECIAL, "special", 7},
    };
    for (auto& c : cases) {
        int width = 0;
        EXPECT_EQ(printed(c.code, &width), c.text);
        EXPECT_EQ(width, c.width) << c.text;
    }
}

}  // namespace

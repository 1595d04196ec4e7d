// The tutorial's comparison of a typed example line with the expected one.
#include <gtest/gtest.h>

#include "tutorial/tutorial.h"

namespace {

TEST(SameTextTest, BlanksAnywhereAreIgnoredAndNothingElse) {
    struct {
        const char* typed;
        const char* expected;
        int same;
    } cases[] = {
        {"a=b-(c+2)", "a=b-(c+2)", 1},
        {"a = b - ( c + 2 )", "a=b-(c+2)", 1},
        {"  help all  ", "help all", 1},
        {"helpall", "help all", 1},
        {"a\t=b", "a=b", 1},
        {"", "", 1},
        {"   ", "", 1},
        {"a=b-c", "a=b-(c+2)", 0},       // a different equation
        {"a=b-(c+2", "a=b-(c+2)", 0},    // one character short
        {"a=b-(c+2)2", "a=b-(c+2)", 0},  // one character more
        {"", "x", 0},
        {"y", "x", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(same_text(c.typed, c.expected), c.same)
            << '"' << c.typed << "\" vs \"" << c.expected << '"';
    }
}

}  // namespace

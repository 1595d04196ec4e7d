// Command lookup: abbreviations of four letters or more, short names in
// full only, the first row in table order winning.
#include <gtest/gtest.h>

#include <cstring>

#include "support/expr_text.h"

namespace {

TEST(CommandTableTest, LookupFollowsTheAbbreviationRule) {
    struct {
        const char* word;
        const char* name;  // nullptr: not a command
    } cases[] = {
        {"deri", "derivative"},
        {"derivative", "derivative"},
        {"der", nullptr},
        {"derivatives", nullptr},
        {"fact", "factor"},
        {"factor", "factor"},
        {"factori", "factorint"},
        {"factorint", "factorint"},
        {"calc", "calculate"},
        {"cal", nullptr},
        {"gcd", "gcd"},
        {"gc", nullptr},
        {"gcdx", nullptr},
        {"clea", "clear"},
        {"comp", "compare"},
        {"copy", "copy"},
        {"real", "real"},
        {"rea", nullptr},
        {"read", "read"},
        {"repl", "replace"},
        {"rema", "remark"},
        {"simp", "simplify"},
        {"sens", "sensitivity"},
        {"quit", "quit"},
        {"quits", nullptr},
        {"list", "list"},
        {"lists", nullptr},
        {"help", "help"},
        {"", nullptr},
        {"x", nullptr},
    };
    for (auto& c : cases) {
        const command_row* row = find_command(c.word, static_cast<int>(strlen(c.word)));
        if (c.name == nullptr) {
            EXPECT_EQ(row, nullptr) << c.word;
        } else {
            ASSERT_NE(row, nullptr) << c.word;
            EXPECT_STREQ(row->name, c.name) << c.word;
        }
    }
}

TEST(CommandTableTest, OnlyTheWordLengthGivenCounts) {
    // The word is the run of letters; what follows it is not compared.
    EXPECT_STREQ(find_command("list1", 4)->name, "list");
    EXPECT_STREQ(find_command("calc=5", 4)->name, "calculate");
    EXPECT_STREQ(find_command("gcd 4 6", 3)->name, "gcd");
}

}  // namespace

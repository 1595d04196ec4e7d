// The console's pure decisions: what Tab completes where on the line, and
// which file keeps the history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"

namespace {

// The buffer holds COMMAND_COUNT + 3 pointers, and that capacity is passed on, so
// completion_candidates writes no more than that. The count it returns says how many leading
// entries are valid, and only those are copied into the vector.
std::vector<std::string> candidates(completion_kind kind, const char* text) {
    const char* found[COMMAND_COUNT + 3];
    const int count = completion_candidates(kind, text, found, COMMAND_COUNT + 3);
    return std::vector<std::string>(found, found + count);
}

// The kind depends on which word the start index falls in and on the first word. The first word,
// even after leading spaces, completes to a command. After help it completes to a topic, after
// list, simp or clear to a range word, and after read, save or edit to a file name. An unknown
// first word, calculate, or a word after a help topic gives nothing. HELP in capitals is still
// recognised.
TEST(CompletionTest, TheWordsPlaceOnTheLineChoosesWhatItCompletesTo) {
    struct {
        const char* line;
        int start;  // where the word being completed begins
        completion_kind kind;
    } cases[] = {
        {"", 0, completion_kind::command_word},
        {"li", 0, completion_kind::command_word},
        {"   li", 3, completion_kind::command_word},
        {"help ", 5, completion_kind::help_topic},
        {"HELP  geo", 6, completion_kind::help_topic},
        {"he eq", 3, completion_kind::nothing},  // "he" is no command
        {"help equations ", 15, completion_kind::nothing},
        {"list a", 5, completion_kind::range_word},
        {"simp 1-2 ", 9, completion_kind::range_word},
        {"clear ", 6, completion_kind::range_word},
        {"calculate ", 10, completion_kind::nothing},
        {"read my", 5, completion_kind::file_name},
        {"save ", 5, completion_kind::file_name},
        {"edit ", 5, completion_kind::file_name},
        {"a=b+c", 2, completion_kind::nothing},
        {"x ", 2, completion_kind::nothing},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(completion_kind_at(c.line, c.start), c.kind) << c.line << " @" << c.start;
    }
}

// RE finds the lowercase names, so prefixes match regardless of case. geometry comes after group,
// so order follows the table and not the alphabet.
TEST(CompletionTest, CandidatesAreThePrefixMatchesInTableOrder) {
    using words = std::vector<std::string>;
    EXPECT_EQ(candidates(completion_kind::command_word, "c"),
              (words{"calculate", "clear", "compare", "copy"}));
    EXPECT_EQ(candidates(completion_kind::command_word, "RE"),
              (words{"read", "real", "remark", "replace"}));
    EXPECT_EQ(candidates(completion_kind::command_word, "listing"), words{});
    // An empty prefix matches every command word, so this count of 30 changes whenever a command
    // is added to the table.
    EXPECT_EQ(candidates(completion_kind::command_word, "").size(), 30u);
    EXPECT_EQ(candidates(completion_kind::help_topic, "e"),
              (words{"edit", "eliminate", "equations"}));
    EXPECT_EQ(candidates(completion_kind::help_topic, "g"),
              (words{"gcd", "graph", "group", "geometry"}));
    EXPECT_EQ(candidates(completion_kind::help_topic, "a"), words{"all"});
    EXPECT_EQ(candidates(completion_kind::range_word, "A"), words{"all"});
    EXPECT_EQ(candidates(completion_kind::range_word, "x"), words{});
    EXPECT_EQ(candidates(completion_kind::nothing, ""), words{});
}

// An override path is used as given and wins over home, but an empty override means no file even
// when home is set. Otherwise .tarquel_history is joined to home with one slash, so a trailing
// slash is not doubled. An empty or missing home gives no file.
TEST(HistoryFileTest, OverrideHomeAndTheirAbsence) {
    struct {
        const char* override;
        const char* home;
        const char* path;  // nullptr: no history file
    } cases[] = {
        {nullptr, "/home/ann", "/home/ann/.tarquel_history"},
        {nullptr, "/", "/.tarquel_history"},
        {nullptr, "/home/ann/", "/home/ann/.tarquel_history"},
        {nullptr, "", nullptr},
        {nullptr, nullptr, nullptr},
        {"/tmp/h", "/home/ann", "/tmp/h"},
        {"", "/home/ann", nullptr},
    };
    for (const auto& c : cases) {
        char path[HISTORY_PATH_SIZE];
        const bool found = history_file_path(c.override, c.home, path, HISTORY_PATH_SIZE);
        ASSERT_EQ(found, c.path != nullptr) << (c.home ? c.home : "(no home)");
        if (found) {
            EXPECT_STREQ(path, c.path);
        }
    }
}

// A string of HISTORY_PATH_SIZE characters cannot fit with its terminating null. The function
// reports no file instead of truncating, whether the long text comes from home or from the
// override.
TEST(HistoryFileTest, APathTooLongForTheBufferMeansNoFile) {
    const std::string home(HISTORY_PATH_SIZE, 'h');
    char path[HISTORY_PATH_SIZE];
    EXPECT_FALSE(history_file_path(nullptr, home.c_str(), path, HISTORY_PATH_SIZE));
    EXPECT_FALSE(history_file_path(home.c_str(), nullptr, path, HISTORY_PATH_SIZE));
}

}  // namespace

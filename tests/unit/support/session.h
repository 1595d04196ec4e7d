// Test helper: runs typed lines through the command loop's line processor,
// with the answers to a command's prompts read from the same input, as a
// user at the console would type them.
#pragma once

#include <string>

// Feeds input (lines separated by "\n") to the command loop one line at a
// time, until the input runs out; returns everything printed, prompts
// included. A command's prompts read their answers from the same input.
std::string run_session(const std::string& input);

// The command table: the one list of command words, in lookup and help order.
#include <cstdio>
#include <cstring>

#include "calculus/calculus.h"
#include "commands/commands.h"
#include "core/core.h"
#include "files/files.h"
#include "io/io.h"
#include "poly/poly.h"
#include "simplify/simplify.h"

// Order matters twice: find_command takes the first row that matches, and the rows are shown in
// this order. The usage strings are read as well: completion offers "all" after any command whose
// usage mentions a range. Command words are matched with strncmp, so the word must already be
// lower case.
const command_row command_table[COMMAND_COUNT] = {
    {"calculate", calculate, "[<equation number>]",
     "Temporarily plug values into the right side of an eq. and display."},
    {"clear", clear_cmd, "[<equation number range>]",
     "Delete equation(s) so equation space can be reused."},
    {"compare", compare, "<equation number> [with <equation number>]",
     "Compare two equations to see if they are the same."},
    {"copy", copy_cmd, "[<equation number>]",
     "Copy the specified or current equation to the next empty eq. space."},
    {"debug", debug_cmd, "<debug level number>",
     "Display intermediate equations (levels 1 and 2)."},
    {"derivative", derivative, "[<variable>]",
     "Compute the derivative of current eq. with respect to variable."},
    {"edit", edit_cmd, "[<file name>]", "Edit your equations or an input file."},
    {"eliminate", eliminate, "[<variable> [using <equation number>]]",
     "Replace all occurrences of a variable with a solved equation."},
    {"factor", factor_cmd, "[<equation number range>] [<variable>]",
     "Factor equation(s).  For polynomial factoring, use \"simplify\"."},
    {"factorint", factorint_cmd, "[<equation number range>]",
     "Factor integers in equation(s) into their prime factors."},
    {"gcd", gcd_command, "<first number> <second number>",
     "Display the Greatest Common Divisor of the two passed numbers, etc."},
    {"graph", graph_cmd, "[<equation number>]", "Graph equation.  Runs \"graph.exe\"."},
    {"group", group_cmd, "[factor] [<equation number range>]",
     "Display equation(s) in fraction format.  Option to factor integers."},
    {"help", help_cmd, "[<command name or \"equations\" or \"all\">]", "This command."},
    {"imaginary", imaginary, "[<equation number>]",
     "Copy the imaginary part of an equation (see the \"real\" command)."},
    {"integrate", integrate, "<variable> [trapezoidal]",
     "Approximate the definite integral with respect to variable."},
    {"list", list_cmd, "[<equation number range>]", "Display equation(s)."},
    {"pause", pause_cmd, "", "Wait for user to press the Enter key."},
    {"polydivide", polydivide, "[<variable>]",
     "Prompt for two polynomials and divide.  Display result and GCD."},
    {"print", print_cmd, "[factor] <equation number range> [\">\"<file name>]",
     "Output equation(s) in fraction format to the printer or a file."},
    {"quit", quit_cmd, "", "Terminate this program.  All equations in memory are lost."},
    {"read", read_cmd, "<file name>", "Read in a file as if it was typed in."},
    {"real", real, "[<equation number>]",
     "Copy the real part of an equation (see the \"imaginary\" command)."},
    {"remark", remark_cmd, "[<comment>]", "Comment (ignored)."},
    {"replace", replace, "[<variable> [with <expression>]]",
     "Substitute variables in both sides of an equation with expressions."},
    {"save", save_cmd, "<file name>",
     "Save all equations in a file (restore with the \"read\" command)."},
    {"sensitivity", sensitivity, "<variables>",
     "Compute the sensitivity equation for variable(s)."},
    {"simplify", simplify_cmd, "[<equation number range>]", "Simplify equation(s)."},
    {"taylor", taylor, "<variable>",
     "Compute the Taylor approximation with respect to variable."},
    {"unfactor", unfactor_cmd, "[<equation number range>]", "Expand equation(s)."},
};

// Names of four letters or more match any abbreviation of four letters or
// more; shorter names match only in full. The first row in order wins.
const command_row* find_command(const char* word, int len) {
    // A linear scan in table order, so an abbreviation shared by two names resolves to the earlier
    // row.
    for (const command_row& row : command_table) {
        // Recomputed for every row; names of four letters or more take the abbreviation branch
        // below, and only "gcd" is shorter.
        const int name_len = static_cast<int>(strlen(row.name));
        // The typed word may be shorter than the name but never longer. "facto" (5 letters)
        // matches "factor", the earlier row. "factori" (7 letters) is longer than "factor", so the
        // scan moves on to "factorint". "cle" (3 letters) is too short to match "clear". "gcd"
        // must be typed in full.
        const bool matches = name_len >= 4
                                 ? len >= 4 && len <= name_len && strncmp(word, row.name, len) == 0
                                 : len == name_len && strncmp(word, row.name, len) == 0;
        // The pointer is into the static table, so it stays valid for the whole run.
        if (matches) return &row;
    }
    // Reached for an empty word, for a word of one to three letters that is no full name, for a
    // word longer than every name it begins, and for an unknown word.
    return nullptr;
}

// The help command: command summaries, the notation text and the geometry
// formulas.
#include <cstdio>
#include <cstring>

#include "core/core.h"

namespace {

const char SELECT_LINE[] =
    "#<equation number to select>[[:] <equation>] - Select and enter equation.\n";

// Each entry prints as two lines, the description and then the usage, followed by a blank line so
// consecutive entries stay apart.
void print_entry(const command_row& row) {
    printf("%s - %s\n", row.name, row.description);
    printf("Usage: %s %s\n\n", row.name, row.usage);
}

void print_general_help() {
    printf("This \"help\" command is provided as a quick reference.\n");
    printf("Type \"help all\" for a summary of the all available commands.\n");
    printf("Type \"help equations\" for help with variables, constants, and operators.\n");
    printf("Type \"help <command name>\" for help on a particular command.\n");
    printf("Type \"help geometry\" for some commonly used geometric formulas.\n\n");
    printf("The following is a list of available commands:\n\n");
    // Names are padded to 19 columns, four per row: with ten commands the rows hold 4, 4 and 2
    // names.
    for (int i = 0; i < COMMAND_COUNT; i++) {
        // The newline goes before indexes 4, 8 and so on, never before the first name, so no row
        // starts empty.
        if (i != 0 && i % 4 == 0) printf("\n");
        printf("%-19s", command_table[i].name);
    }
    printf("\n\n");
    printf("To select an equation in memory, enter \"#\" followed by the\n");
    printf("equation number.  For example, to select equation number 2, enter\n");
    printf("\"#2\" at the Tarquel prompt.\n");
}

void print_notation_help() {
    static const char* const lines[] = {
        "Operators have precedence decreasing as indicated:\n\n",
        "    ! factorial                                   (higher precedence)\n",
        "    ^ power                                       (high precedence)\n",
        "    * multiply            / divide                (lower precedence)\n",
        "    + add                 - subtract              (lowest precedence)\n\n",
        "Variables consist of a single letter that may be followed by a number\n",
        "and any number of primes (\"'\").  Two letter variables may be specified\n",
        "by separating the two letters with an underscore (\"_\").\n\n",
        "Predefined variables:\n\n",
        "    e# - The universal constant e (2.718281828...).\n",
        "    p# or pi - The universal constant pi (3.1415926...).\n",
        "    i# - Imaginary Number (square root of -1).\n",
        "    sign, sign1, sign2, sign3, ... - may be +1 or -1.\n\n",
        "Feel free to use parentheses.\n",
        "Each equation must have one, and only one, equals sign.\n",
        "An example of a valid equation follows:\n\n",
        "    c^2 = (a^2) + (b^2)\n",
    };
    // fputs writes each line as it is, with no format directives to interpret.
    for (const char* line : lines) fputs(line, stdout);
}

void print_geometry_help() {
    static const char* const lines[] = {
        "Commonly used geometric formulas:\n\n",
        "Triangle of base 'b' and height 'h':\n",
        "     Area = b*h/2\n",
        "Rectangle of length 'l' and width 'w':\n",
        "     Area = l*w             Perimeter = 2l + 2w\n",
        "Trapezoid of height 'h' and parallel sides 'a' and 'b':\n",
        "     Area = h*(a+b)/2\n",
        "Circle of radius 'r':\n",
        "     Area = pi*r^2          Perimeter = 2*pi*r\n",
        "Sphere of radius 'r':\n",
        "     Volume = 4/3*pi*r^3    Surface area = 4*pi*r^2\n",
        "Right circular cylinder of radius 'r' and height 'h':\n",
        "     Volume = pi*r^2*h      Surface area = 2*pi*r*(h+r)\n",
    };
    for (const char* line : lines) fputs(line, stdout);
}

// True when the first len characters of topic begin word, so "geo" selects "geometry", while a len
// longer than word never matches.
bool is_prefix_of(const char* topic, int len, const char* word) {
    return len <= static_cast<int>(strlen(word)) && strncmp(topic, word, len) == 0;
}

// Every command entry, pausing after every seventh; false when the answer
// at a pause (or end of input) says stop.
bool print_all_entries() {
    // The pause comes before entries 7, 14 and so on, so each screen shows seven entries before
    // asking to continue.
    for (int i = 0; i < COMMAND_COUNT; i++) {
        if (i != 0 && i % 7 == 0) {
            char answer[LINE_BUFFER_SIZE];
            if (!read_input_line(answer, {.prompt = "Press the Enter key to continue. . . . "}))
                return false;
            to_lower(answer);
            // The answer is lowered first, so "QUIT", "Quit" or anything beginning with "quit"
            // stops the listing.
            if (strncmp(answer, "quit", 4) == 0) return false;
            printf("\n");
        }
        print_entry(command_table[i]);
    }
    return true;
}

}  // namespace

int help_cmd(char* args) {
    // len counts only the first word of args, up to a space, tab or the end; whatever follows is
    // ignored.
    int len = 0;
    while (args[len] != '\0' && args[len] != ' ' && args[len] != '\t') len++;
    if (len == 0) {
        print_general_help();
        return 1;
    }
    // Every command whose name starts with the word is printed, so a short prefix can list several
    // commands, and command names are tried before the topic words below.
    bool printed = false;
    for (const command_row& row : command_table) {
        if (is_prefix_of(args, len, row.name)) {
            print_entry(row);
            printed = true;
        }
    }
    // Once a command matched, topic words such as "geometry" are not tried, even if the word also
    // prefixes them.
    if (printed) return 1;
    if (is_prefix_of(args, len, "geometry")) {
        print_geometry_help();
    } else if (is_prefix_of(args, len, "equations")) {
        print_notation_help();
    } else if (is_all(args)) {
        // The closing lines about selecting and solving appear only when the listing ran to its
        // end and was not stopped at a pause.
        if (print_all_entries()) {
            fputs(SELECT_LINE, stdout);
            printf("To solve the current equation for a single variable,\n");
            printf("simply type the variable name in at the prompt, followed by the Enter key.\n");
        }
    } else if (len == 1 && strchr("!*+-/=^", args[0]) != nullptr) {
        print_notation_help();
    } else if (len == 1 && args[0] == '#') {
        fputs(SELECT_LINE, stdout);
    } else {
        // Any word that matched nothing falls back to the general help rather than an error, and 1
        // is returned in every case.
        print_general_help();
    }
    return 1;
}

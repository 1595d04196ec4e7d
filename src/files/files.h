// Files and outside programs: reading and saving equations, and handing them
// to the editor, the graphing program and the printer.
#pragma once

#include <cstddef>

// --- Reading and saving ---------------------------------------------------

// Feeds a file to process_line line by line, echoing each line after its
// prompt. Returns 1 when every line succeeded; the first failing line ends
// the read. Catches every abort while the file is read.
int read_file(const char* name);

// Reads every remaining program argument as a file before the first prompt;
// a file that fails is offered to the editor and ends the list.
void read_argument_files();

int read_cmd(char* args);
int save_cmd(char* args);

// What writing the equations to a file came to. too_long: an equation's line
// would pass what read takes back, even with the fewest exact digits; the
// message has been printed and no file was written.
enum class write_result { ok, cannot_create, write_error, too_long };

struct equation_file_options {
    const char* header = "";    // lines written before the equations
    bool mark_current = false;  // add "#N" so reading back restores the current equation
};

// Writes every stored equation as list shows it, with 20-digit constants,
// into a new file beside name and renames it into place: an existing file is
// never left half-written. A line that 20 digits would make too long for read
// is written with the fewest digits that read back exactly. Prints nothing of
// its own except what list prints when nothing is stored and the too_long
// message.
write_result write_equations(const char* name, const equation_file_options& opts);

// --- Outside programs -------------------------------------------------------

// Finds an executable file: a name with a slash as it stands, any other along
// PATH. Writes its path to found; false (errno set) when there is none.
bool find_program(const char* name, char* found, size_t size);

// Hands the program over to the editing batch job through COMSPEC. Returns 0
// when that cannot be attempted (nothing changed); does not return otherwise.
int run_editor(const char* name);

// After a command-line file failed to read: offers to edit it when it is an
// existing, readable and writable file.
void offer_edit(const char* name);

int edit_cmd(char* args);
int graph_cmd(char* args);
int print_cmd(char* args);

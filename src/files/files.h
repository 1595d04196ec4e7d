// Files and outside programs: reading and saving equations.
#pragma once

// Reads every remaining program argument as a file of input lines, as the
// read command does, before the first prompt.
void read_argument_files();

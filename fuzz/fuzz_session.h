// What both fuzz targets share: a sandbox for the process, a filter that
// keeps file commands inside it, and one session run through the command
// loop from a fresh program state.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// Once per process: allocates the spaces, sends stdout to /dev/null, moves
// into a fresh temporary folder and leaves no outside program to run.
void start_fuzzing();

// False when the bytes could name a file outside the working folder: a '/'
// together with a file command word. Such inputs are not run.
bool stays_in_sandbox(const uint8_t* data, size_t size);

// Resets the whole program state, then runs the command loop on input until
// the session ends. An abort that the program calls internal corruption (code
// 13 not raised by Ctrl-C) stops the process as a crash.
void run_session(FILE* input);

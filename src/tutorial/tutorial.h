// The tutorial: the lesson menu shown when the program starts without
// arguments, and the lessons that explain the notation and feed examples.
#pragma once

// The main menu loop. Returns only at end of input (the caller then quits).
// An abort inside a lesson, "menu" included, leaves through the caller's
// abort point, which shows the menu again.
void tutorial_menu();

// The page pause: quit or end of input ends the program, "menu" aborts with
// code 3 (back to the menu), anything else goes on.
void tutor_pause();

// Prompts until the user has entered expected (blanks aside) or answered "no"
// to have it entered for them; "yes" asks again, "menu" and "quit" as above.
void tutor_type(const char* expected);

// Enters text for the user, after the prompt, as if it had been typed.
void tutor_feed(const char* text);

// 1 when the two texts are equal once all blanks are taken out of both.
int same_text(const char* typed, const char* expected);

// Bold blue before a heading when colour is on; default_color ends it.
void heading_color();

// A new page: the clear-screen escape with colour on, otherwise a line end.
void clear_screen();

// Lesson k (1 to LESSON_COUNT) from its title to its last step.
void run_lesson(int k);

constexpr int LESSON_COUNT = 10;

// The ten lessons of the tutorial, each a fixed script of steps: text to
// show, pages to pause at, examples for the user to type or to watch.
#include <cstdio>
#include <cstring>
#include <span>

#include "core/core.h"
#include "tutorial/tutorial.h"

namespace {

// The kind decides which helper run_step calls for a step. A type step shows an example for the
// user to enter, or the user answers 'no' and the tutorial enters it. A feed step has the tutorial
// enter the line itself, as the Demo lesson's text says.
enum class step_kind { say, clear, pause, type, feed };

struct step {
    step_kind kind;
    // Null for pause and clear steps. run_step reads text only for say, type and feed steps, so
    // those nulls are never dereferenced.
    const char* text;
};

// These constexpr builders let every lesson array be built at compile time. Each one only pairs a
// kind with a string literal, and literals have static storage, so the pointer stays valid for the
// whole run.
constexpr step say(const char* text) {
    return {step_kind::say, text};
}
constexpr step type(const char* example) {
    return {step_kind::type, example};
}
constexpr step feed(const char* example) {
    return {step_kind::feed, example};
}
// Shared constants for the two kinds that carry no text, so a script can list them bare, just like
// the say, type and feed calls.
constexpr step PAUSE = {step_kind::pause, nullptr};
constexpr step CLEAR = {step_kind::clear, nullptr};

struct lesson {
    const char* title;  // with its line end, as it is printed
    // A span over one of the constexpr step arrays. Its length comes from the array, so adding or
    // removing a step in a script needs no count changed anywhere else.
    std::span<const step> steps;
};

// Introduction has no CLEAR and enters no equation. So the first equation of the next lesson,
// a=b-(c+2), goes into the first free space, which Equations' text calls number 1 when nothing was
// stored before.
constexpr step INTRODUCTION[] = {
    say("Welcome to Tarquel, a program that does algebra for you.  You type in\n"
        "equations, and Tarquel simplifies them, solves them for any variable,\n"
        "differentiates them and much more.\n\n"
        "Each lesson explains a little and then shows you a line to type, like\n"
        "this:\n\n"
        "    Type in 'a=b+c' or 'no'.\n\n"
        "Type the line exactly as shown (blanks do not matter) and press Enter.\n"
        "Tarquel then processes it just as it would outside the tutorial, and\n"
        "you see the result.  If you would rather not type it, answer 'no' and\n"
        "the tutorial enters it for you.\n\n"
        "Whenever the tutorial stops to let you read, press Enter to go on.\n\n"),
    PAUSE,
};

// A say step adds no separator of its own. Splitting text over several say steps, as the operator
// table is split here, prints the same output as one long string.
constexpr step EQUATIONS[] = {
    say("An equation has a left side and a right side, joined by one equals\n"
        "sign.  Here are the parts of the equation a = b - (c + 2):\n\n"
        "      left side        right side\n"
        "      ---------    ------------------\n"
        "          a      =   b  -  (c  +  2)\n"
        "          |          |  |   |  |  |\n"
        "          |          |  |   |  |  +--- constant\n"
        "          |          |  |   |  +------ operator (add)\n"
        "          |          |  |   +--------- variable\n"
        "          |          |  +------------- operator (subtract)\n"
        "          |          +---------------- variable\n"
        "          +--------------------------- variable\n\n"
        "The left side and the right side are each an expression.  Variables\n"
        "are names such as a, b and c; constants are numbers such as 2.\n\n"
        "The variable a stands alone on the left, so its value depends on the\n"
        "values of b and c: a is called the dependent variable, and b and c\n"
        "are the independent variables.\n\n"),
    PAUSE,
    say("The following is a list of available operators:\n\n"),
    say("    ! factorial                                 (higher precedence)\n"
        "    ^ power                                     (high precedence)\n"
        "    * multiply            / divide              (lower precedence)\n"
        "    + add                 - subtract            (lowest precedence)\n\n"),
    say("Precedence is the usual one from school algebra: powers are done\n"
        "before multiplication and division, and those before addition and\n"
        "subtraction, so a+b*c^2 means a+(b*(c^2)).  Operators of the same\n"
        "precedence are done from left to right, so a-b+c means (a-b)+c.  A\n"
        "minus sign in front of a value (negation, as in -a) goes before\n"
        "everything else.  Use parentheses whenever you want another order.\n\n"
        "Now enter the equation from the drawing.\n\n"),
    type("a=b-(c+2)"),
    say("Tarquel put your equation into the next free equation space, number 1\n"
        "here, which is why it is shown as #1.  The equation number also\n"
        "appears in the prompt: it is the current equation.  On the way in,\n"
        "Tarquel checked the syntax and simplified and factored the equation.\n"
        "The parentheses disappeared: subtracting (c+2) is the same as\n"
        "subtracting c and subtracting 2, so Tarquel flipped the signs inside\n"
        "and dropped the parentheses.\n\n"),
    PAUSE,
};

// Every example here is a help request. None of them stores an equation, so the equations left by
// the earlier lessons stay as they were.
constexpr step HELP_COMMAND[] = {
    say("The help command tells you about every command.  Its descriptions use\n"
        "these conventions:\n\n"
        "    [ ]   whatever is inside square brackets is optional;\n"
        "    < >   angle brackets describe what to type there;\n"
        "    \" \"   whatever is inside double quotes is typed exactly as shown.\n\n"
        "The help command itself is used like this:\n\n"
        "    help [<command name>]\n\n"
        "Typing 'help all' describes every command, a page at a time.\n\n"),
    type("help all"),
    PAUSE,
    say("Besides command names, help knows a few topics.  'help equations'\n"
        "explains how to write equations.\n\n"),
    type("help equations"),
    PAUSE,
    say("Now ask about just one command.\n\n"),
    type("help simplify"),
    say("Many commands, simplify among them, take an equation number range.\n"
        "Without one they work on the current equation:\n\n"
        "    simplify        simplifies the current equation;\n"
        "    simplify 2      simplifies equation number 2;\n"
        "    simplify 2-5    simplifies equations 2, 3, 4 and 5;\n"
        "    simplify all    simplifies every equation stored.\n\n"),
    PAUSE,
};

// The lesson opens with CLEAR so its equation numbers start fresh. The bare "unfactor" and
// "simplify" steps act on the current equation, the one typed just before them. Moving a type step
// would change which equation they rewrite.
constexpr step FACTOR_UNFACTOR_SIMPLIFY[] = {
    CLEAR,
    say("Every equation is factored as it is entered.  Watch what happens to\n"
        "this one.\n\n"),
    type("a=b*c+b*d"),
    say("Both terms were multiplied by b, so Tarquel took the common factor b\n"
        "out and wrote b*(c+d).\n\n"
        "Powers are combined too.  In the next equation b^c*b^d share the base\n"
        "b, and e^g*f^g share the exponent g.\n\n"),
    type("a=(b^c)*(b^d)+(e^g)*(f^g)"),
    say("Powers of the same base were multiplied by adding their exponents,\n"
        "b^(c+d), and powers with the same exponent by multiplying their\n"
        "bases, (e*f)^g.\n\n"
        "The list command shows the equations you have stored.\n\n"),
    type("list all"),
    say("The unfactor command does the opposite of factoring: it multiplies\n"
        "out products and powers.\n\n"),
    type("unfactor all"),
    CLEAR,
    say("All equations are now cleared.  Enter a power of a sum.\n\n"),
    type("a=(b+c)^2"),
    say("Now multiply it out.\n\n"),
    type("unfactor"),
    say("The simplify command runs all of Tarquel's simplifications on the\n"
        "current equation, polynomial factoring included.\n\n"),
    type("simplify"),
    say("Simplify found the polynomial's factors: the equation is back to the\n"
        "power of a sum.\n\n"),
    say("Simplify also divides polynomials.  Try a quotient that divides\n"
        "exactly.\n\n"),
    type("a=(b^2-c^2)/(b+c)"),
    type("simplify"),
    say("The numerator b^2-c^2 and the denominator b+c have the common factor\n"
        "b+c, their greatest common divisor.  Cancelling it left b-c.\n\n"
        "A division that does not come out exactly:\n\n"),
    type("y=(x^2+x+1)/(x+1)"),
    say("On entry Tarquel took the common factor x out of x^2+x, so the\n"
        "numerator shows as x*(x+1)+1: the same polynomial as before.\n\n"),
    type("simplify"),
    say("Dividing x^2+x+1 by x+1 gives the quotient x and the remainder 1,\n"
        "so the right side is also x + 1/(x+1).  Tarquel put that form in\n"
        "place of the original because it is smaller.\n\n"
        "To divide polynomials of your own and see the result and their\n"
        "greatest common divisor, use the polydivide command (type\n"
        "'help polydivide' after the tutorial).\n\n"),
    PAUSE,
};

// The steps "x" and "y" solve the current equation for that variable. They depend on y=m*x+b
// having just been typed, and the second solve works on the result of the first.
constexpr step SOLVING[] = {
    CLEAR,
    say("To solve the current equation for a variable, type the variable's\n"
        "name alone on a line.  Tarquel solves symbolically: it rearranges the\n"
        "equation by the rules of algebra, not by trying numbers, and it looks\n"
        "for all the solutions.\n\n"
        "Typing 0 alone solves the equation for zero: everything is moved to\n"
        "one side, so that side equals 0.  The roots of an equation that\n"
        "cannot be solved symbolically can then be found numerically, for\n"
        "instance by graphing that side and reading where it crosses zero.\n\n"),
    PAUSE,
    say("Solving applies the same operation to both sides of the equation:\n\n"
        "    adding or subtracting the same expression on both sides;\n"
        "    multiplying or dividing both sides by the same expression;\n"
        "    raising both sides to the same power.\n\n"
        "Some of these steps can bring in solutions that do not satisfy the\n"
        "original equation (raising both sides to a power, for example).\n"
        "Tarquel checks for such unwanted solutions and removes them, and it\n"
        "tells you when it does.\n\n"),
    PAUSE,
    say("Equations of second degree are solved with the quadratic formula.\n"
        "The solutions of a*x^2 + b*x + c = 0 are\n\n"
        "             -b + sign*((b^2 - 4*a*c)^0.5)\n"
        "        x = -------------------------------\n"
        "                         2*a\n\n"
        "where sign is +1 or -1: one value for each of the two solutions.\n"
        "Tarquel writes such a choice of sign as a variable named sign, sign1,\n"
        "sign2 and so on.\n\n"),
    PAUSE,
    say("Enter the equation of a straight line.\n\n"),
    type("y=m*x+b"),
    say("Now solve it for x.\n\n"),
    type("x"),
    say("Simplify the result.\n\n"),
    type("simplify"),
    say("Solving moved b to the other side and then divided both sides by m,\n"
        "so x is now alone on the left.  Solving for y again gives back the\n"
        "equation we started from.\n\n"),
    type("y"),
    PAUSE,
};

// There is no CLEAR here, so the equations left by Solving stay stored and y=m*x+b goes into the
// next free space. The derivative command then adds one more equation after it.
constexpr step DERIVATIVE[] = {
    say("The equation of a straight line is\n\n"
        "    y = m*x + b\n\n"
        "where b is the intercept (the value of y where the line crosses the\n"
        "y axis, at x = 0) and m is the slope (how much y grows when x grows\n"
        "by 1).\n\n"),
    type("y=m*x+b"),
    say("The derivative command differentiates the current equation with\n"
        "respect to a variable and stores the result as a new equation.\n\n"),
    type("derivative x"),
    say("The derivative of y with respect to x is written y'.  It is the\n"
        "slope of the line, m, the same everywhere on the line.\n\n"),
    PAUSE,
};

// The sensitivity step runs right after y=a*x is typed, so it is y=a*x that the result describes.
constexpr step SENSITIVITY[] = {
    CLEAR,
    say("Suppose y = a*x and x grows by 5 percent.  By what percentage does y\n"
        "change?  The sensitivity command answers questions like this one\n"
        "exactly.\n\n"),
    type("y=a*x"),
    type("sensitivity x"),
    say("The result says that y changes by the same percentage as x: 5\n"
        "percent more x gives 5 percent more y.\n\n"
        "To find this, Tarquel takes the right side f(x) of the equation and\n"
        "builds the equation\n\n"
        "    f(x)*(1+(y_percent_change/100)) = f(x*(1+(x_percent_change/100)))\n\n"
        "which it then solves for y_percent_change.  You may list several\n"
        "variables, separated by blanks.\n\n"),
    PAUSE,
};

// The first example has no variables, so the text treats it as a calculation. "group" then acts on
// the fraction typed just before it.
constexpr step MISCELLANEOUS[] = {
    CLEAR,
    say("Tarquel is also a calculator.  Type an expression without variables\n"
        "and it shows its value.  Constants are kept to 14 significant digits.\n\n"),
    type("2^32"),
    PAUSE,
    say("An algebraic fraction such as\n\n"
        "          b\n"
        "    a = -----\n"
        "        2*c*d\n\n"
        "is typed on one line with parentheses around the denominator.\n\n"),
    type("a=b/(2*c*d)"),
    say("Tarquel shows the fraction on one line as 0.5*b/c/d, which has the\n"
        "same value.  The group command shows it as a fraction again, with\n"
        "the numerator above the denominator.\n\n"),
    type("group"),
    PAUSE,
    say("There is no square root operator: roots are written as powers.  The\n"
        "n-th root of b is b^(1/n), so the square root of b may be typed as\n"
        "b^(1/2) or b^.5.\n\n"),
    PAUSE,
};

// Every line in this lesson is a feed step, so the user types nothing. "#2" and "#3" pick
// equations by number. They count on the three linear equations getting numbers 1 to 3 after the
// CLEAR above them. Each say("\n") before a PAUSE separates the fed output from the prompt to go
// on.
constexpr step DEMO[] = {
    CLEAR,
    say("This lesson is a demonstration: the tutorial types everything for\n"
        "you.  Lines that begin with ';' are comments, which Tarquel ignores.\n\n"),
    feed("c^2 = a^2 + b^2"),
    feed("; We just entered the Pythagorean theorem, now solve for (c)."),
    feed("c"),
    feed("; (c) equals the square root of (a) squared plus (b) squared times"),
    feed("; (sign1).  (sign1) should be +1 for distances (which are positive)."),
    feed("; Now solve for (a)."),
    feed("a"),
    feed("; Solve for (c) again."),
    feed("c"),
    feed("; Now we will calculate (c) by entering numbers for (a) and (b)."),
    feed("calculate"),
    feed("; Display the current equation."),
    feed("list"),
    feed("; Note the calculate command doesn't modify any equations."),
    say("\n"),
    PAUSE,
    say("Next an equation in b^2 and 1/b^2.  Tarquel solves it for b, then\n"
        "solves the result for a again; simplify brings back the equation we\n"
        "started with.  Lines such as \"Unfactoring....\" tell you which steps\n"
        "the solver is taking.\n\n"),
    feed("a = b^2 + 1/b^2"),
    feed("b"),
    feed("a"),
    feed("simplify"),
    say("\n"),
    PAUSE,
    say("Now an equation with a square root in it (b^.5 is the square root of\n"
        "b), solved for b.\n\n"),
    feed("a = 1/b + 1/b^.5"),
    feed("b"),
    say("\n"),
    PAUSE,
    say("Solving that result for a and simplifying brings back the original\n"
        "equation, except that the square root term now carries a sign\n"
        "variable: both sides were squared on the way, so the result covers\n"
        "the negative square root as well.\n\n"),
    feed("list"),
    feed("a"),
    feed("simplify"),
    say("\n"),
    PAUSE,
    CLEAR,
    say("Three linear equations in x, y and z.\n\n"),
    feed("b1 = a0*x + a1*y + a2*z"),
    feed("b2 = a3*x + a4*y + a5*z"),
    feed("b3 = a6*x + a7*y + a8*z"),
    say("\n"),
    PAUSE,
    say("The eliminate command solves another equation for a variable and\n"
        "puts the solution in place of that variable in the current equation.\n"
        "Below, x is taken out of equations 2 and 3 using equation 1, then y\n"
        "out of equation 3 using equation 2.  Equation 3 is left with neither\n"
        "x nor y, so solving it for z gives z in terms of the a's and b's.\n\n"),
    feed("#2"),
    feed("eliminate x using 1"),
    feed("#3"),
    feed("eliminate x using 1"),
    feed("eliminate y using 2"),
    feed("z"),
    say("\n"),
    PAUSE,
};

// GRAPH is last in LESSONS and its text announces the end of the tutorial and sends the user to
// Tarquel itself. It has to stay last if the lessons are reordered.
constexpr step GRAPH[] = {
    CLEAR,
    say("The graph command draws the current equation, which must be solved\n"
        "for one variable, y = f(x).  Enter the equation of a curve called a\n"
        "hypocycloid.\n\n"),
    type("x^(2/3)+y^(2/3)=128^(2/3)"),
    say("Solve it for y.\n\n"),
    type("y"),
    say("Now graph it.  A curve is drawn for every value of the sign variable.\n"
        "This is the end of the tutorial: after the graph you are in Tarquel\n"
        "itself, with your equations, ready for commands of your own.  Type\n"
        "'help' there to see them all.\n\n"),
    type("graph"),
    PAUSE,
};

// The position in this array is the lesson number: run_lesson(1) runs Introduction and
// run_lesson(9) runs Demo. The bound is LESSON_COUNT, so listing more lessons than it allows is a
// compile error.
constexpr lesson LESSONS[LESSON_COUNT] = {
    {"Introduction\n", INTRODUCTION},
    {"Equations\n", EQUATIONS},
    {"Help Command\n", HELP_COMMAND},
    {"Factor, Unfactor, and Simplify Commands\n", FACTOR_UNFACTOR_SIMPLIFY},
    {"Solving Equations\n", SOLVING},
    {"Derivative Command\n", DERIVATIVE},
    {"Sensitivity Command\n", SENSITIVITY},
    {"Miscellaneous\n", MISCELLANEOUS},
    {"Demo\n", DEMO},
    {"Graph Command\n", GRAPH},
};

// The title and a dashed line of the same length under it.
void print_heading(const char* title) {
    // The colour is switched on before the title and back to the default after the final newline,
    // so only the heading itself is coloured.
    heading_color();
    // The title already ends in a newline, so the dashes start on the line below it.
    printf("%s", title);
    // Counting from 1 prints one dash fewer than strlen, which leaves out the title's newline. For
    // "Demo\n", strlen is 5, dash runs from 1 to 4, and four dashes sit exactly under "Demo".
    for (size_t dash = 1; dash < strlen(title); dash++) putchar('-');
    // Ends the dash line, so the lesson's first say text starts on a fresh line.
    printf("\n");
    default_color();
}

// Runs a single step by passing it to the helper for its kind. Nothing is returned, and the steps
// share no state here. Any effect one step has on a later one, such as the current equation, lives
// in those helpers.
void run_step(const step& s) {
    switch (s.kind) {
        case step_kind::say:
            // The text goes through "%s" rather than being used as the format, so any '%' in a
            // script is printed as it stands.
            printf("%s", s.text);
            break;
        case step_kind::clear:
            // Runs before an example whose equation numbers matter, as in Demo, where "#2" and
            // "eliminate x using 1" rely on the numbering restarting.
            clear_all_spaces();
            break;
        case step_kind::pause:
            // Stops the script until the user goes on. The Introduction text tells the user that
            // pressing Enter does this.
            tutor_pause();
            break;
        case step_kind::type:
            // Passes the example to tutor_type. The Introduction text says the user either types
            // the line or answers 'no', and Tarquel then processes it just as outside the
            // tutorial.
            tutor_type(s.text);
            break;
        case step_kind::feed:
            // Passes the line to tutor_feed. Demo uses this for every line, including the ';'
            // comment lines, which its text says Tarquel ignores.
            tutor_feed(s.text);
            break;
    }
}

}  // namespace

// k counts from 1, so it must lie between 1 and LESSON_COUNT. Any other value indexes outside
// LESSONS.
void run_lesson(int k) {
    // Shifts the 1-based lesson number to a 0-based index: k of 1 reads LESSONS[0], Introduction.
    const lesson& l = LESSONS[k - 1];
    print_heading(l.title);
    // The steps run strictly in array order, one at a time, because later steps act on the
    // equations that earlier type and feed steps entered.
    for (const step& s : l.steps) run_step(s);
}

// Times typical lines through process_line. Every iteration starts from a
// fresh session (reset_state) and types the whole script again, so nothing
// computed by one iteration can serve the next. Before any timing, each
// script runs once with its output captured and checked for the right
// answer: a line that failed quickly must not pass for a fast one.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "core/core.h"

namespace {

// One benchmark: the lines typed at the prompt, the answers given to the
// questions a command asks (one per line), and a text its output must hold.
struct line_script {
    const char* name;
    std::vector<const char*> lines;
    const char* answers;
    const char* expected;
};

// Entering the equation a command works on is part of each script; the
// "enter" script shows what that part costs on its own.
const std::vector<line_script> SCRIPTS = {
    {"enter", {"y=(a+b*(c+d))/(e-f)"}, "", "#1: y = (a+(b*(c+d)))/(e-f)"},
    {"solve_linear", {"y=m*x+b", "x"}, "", "#1: x = -1*(b-y)/m"},
    {"solve_quadratic", {"0=a*x^2+b*x+c", "x"}, "",
     "x = 0.5*(((((b^2)-(4*a*c))^0.5)*sign1)-b)/a"},
    {"unfactor", {"z=(x+y+1)^3", "unfactor"}, "",
     "#1: z = (x^3)+(3*(x^2)*y)+(3*(x^2))+(3*x*(y^2))+(6*x*y)+(3*x)+(y^3)+(3*(y^2))+(3*y)+1"},
    {"simplify", {"y=(x^2-1)/(x+1)", "simplify"}, "", "#1: y = x-1"},
    {"derivative", {"y=(x^2+1)^3/(x-1)", "derivative x"}, "",
     "#2: y' = ((6*(((x^2)+1)^2)*x*(x-1))-(((x^2)+1)^3))/((x-1)^2)"},
    {"polydivide", {"polydivide x"}, "x^3-1\nx-1\n",
     "The quotient is:\n1+(x^2)+x\n\nThe remainder is:\n0\n"},
    {"integrate", {"y=x^2", "integrate x"}, "0\n3\n", "Result = 9\n"},
    {"taylor", {"y=e#^x", "taylor x"}, "0\n3\n",
     "#2: y = 1+x+(0.5*(x^2))+(0.16666666666667*(x^3))"},
};

// The questions read their answers from in_file; one stream per script,
// rewound at every iteration.
FILE* open_answers(const line_script& script) {
    static char empty[] = "\n";
    const size_t size = strlen(script.answers);
    if (size == 0) return fmemopen(empty, 1, "r");
    return fmemopen(const_cast<char*>(script.answers), size, "r");
}

// A fresh session, then every line of the script. Returns false when a line
// failed or aborted.
bool run_script(const line_script& script, FILE* answers) {
    reset_state(RESET_EVERYTHING);
    rewind(answers);
    in_file = answers;
    bool ok = true;
    char line[LINE_BUFFER_SIZE];
    for (const char* text : script.lines) {
        snprintf(line, sizeof line, "%s", text);
        try {
            ok = process_line(line) != 0 && ok;
        } catch (const abort_signal&) {
            return false;
        }
    }
    return ok;
}

void time_script(benchmark::State& state, const line_script& script) {
    FILE* answers = open_answers(script);
    for (auto _ : state) {
        if (!run_script(script, answers)) {
            state.SkipWithError("a line failed");
            break;
        }
    }
    fclose(answers);
    std::string typed;
    for (const char* text : script.lines) typed += (typed.empty() ? "" : " ; ") + std::string(text);
    state.SetLabel(typed);
}

std::string read_whole(FILE* file) {
    std::string text;
    rewind(file);
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    return text;
}

// Runs every script once with stdout in a temporary file and checks its
// answer; prints what was wrong and returns false on any mismatch.
bool answers_are_right() {
    FILE* capture = tmpfile();
    if (capture == nullptr) return false;
    fflush(stdout);
    const int saved = dup(fileno(stdout));
    bool all_right = true;
    for (const line_script& script : SCRIPTS) {
        if (ftruncate(fileno(capture), 0) != 0) return false;
        rewind(capture);
        dup2(fileno(capture), fileno(stdout));
        FILE* answers = open_answers(script);
        const bool ran = run_script(script, answers);
        fclose(answers);
        fflush(stdout);
        dup2(saved, fileno(stdout));
        const std::string output = read_whole(capture);
        if (!ran || output.find(script.expected) == std::string::npos) {
            fprintf(stderr, "%s: expected \"%s\" in:\n%s\n", script.name, script.expected,
                    output.c_str());
            all_right = false;
        }
    }
    close(saved);
    fclose(capture);
    return all_right;
}

// The lines print as a session would; the terminal is no part of the cost
// being measured, so the engine writes to /dev/null while the report goes to
// where stdout pointed at the start. Returns a stream onto that place.
std::ofstream silence_engine_output() {
    fflush(stdout);
    const int report = dup(fileno(stdout));
    const int null_out = open("/dev/null", O_WRONLY);
    if (report < 0 || null_out < 0 || dup2(null_out, fileno(stdout)) < 0) abort();
    close(null_out);
    return std::ofstream("/dev/fd/" + std::to_string(report));
}

}  // namespace

int main(int argc, char** argv) {
    alloc_spaces();
    if (!answers_are_right()) return 1;
    for (const line_script& script : SCRIPTS) {
        benchmark::RegisterBenchmark(script.name, time_script, script)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    std::ofstream report = silence_engine_output();
    benchmark::ConsoleReporter reporter(benchmark::ConsoleReporter::OO_Tabular);
    reporter.SetOutputStream(&report);
    reporter.SetErrorStream(&report);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

"""Shared by the hand-over and companion tests: a run of a program with
typed lines from a file, and the list of checks that failed."""
import os
import subprocess
import tempfile

failures = []


def check(what, actual, expected):
    if actual != expected:
        failures.append(f"{what}:\n  expected {expected!r}\n  actual   {actual!r}")


def run_typed(program, args, typed, cwd, **env):
    """Runs program in cwd with typed lines from a file: a file, unlike a
    pipe, lets each program in a chain leave the unread lines to the next
    one. The PATH is /usr/bin:/bin unless env names another."""
    environment = {"PATH": "/usr/bin:/bin"}
    environment.update(env)
    typed_path = os.path.join(cwd, "typed.txt")
    with open(typed_path, "w") as f:
        f.write(typed)
    with open(typed_path) as stdin:
        return subprocess.run([program] + args, stdin=stdin, cwd=cwd, env=environment,
                              capture_output=True, timeout=120)


def run_tests(tests, target):
    """Runs each test on target in a temporary folder of its own, prints the
    failed checks and returns the exit status."""
    for test in tests:
        with tempfile.TemporaryDirectory() as work:
            test(target, work)
    for failure in failures:
        print(failure)
    return 1 if failures else 0

#!/usr/bin/env python3
"""Runs one golden transcript: NAME.in is fed to `tarquel -` on standard input
and standard output must equal NAME.out byte for byte, prompts included.

- NAME.args, if present, holds the command-line arguments (default: "-").
- When NAME.out does not itself begin with the start-up banner, the banner
  printed for "-" is removed from the output before comparing, so most
  transcripts start at the first prompt.
- One trailing line end of NAME.out is ignored when the output has none
  (the output of a session ends with its last prompt).
- The program runs in a temporary folder, empty except for a copy of the
  files in NAME.files/ when that folder exists, and must exit with status 0
  (or the status in NAME.status) within 60 seconds. COMSPEC is removed from
  its environment, so no transcript can hand the session over to an editor.

Usage: run_transcript.py TARQUEL NAME.in [--bless]
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

BANNER = (b"Tarquel Version 7.2 tutorial.\n\n"
          b"Leaving tutorial and entering Tarquel.\n\n"
          b"Tarquel Version 7.2 (algebraic manipulator).\n\n")
PROMPT = re.compile(rb"\d-> ")


def read(path, default=None):
    if not os.path.exists(path):
        return default
    with open(path, "rb") as f:
        return f.read()


def first_difference(expected, actual):
    exp_lines = expected.split(b"\n")
    act_lines = actual.split(b"\n")
    for i in range(max(len(exp_lines), len(act_lines))):
        e = exp_lines[i] if i < len(exp_lines) else None
        a = act_lines[i] if i < len(act_lines) else None
        if e != a:
            return i, e, a
    return None


def main():
    tarquel, transcript = sys.argv[1], sys.argv[2]
    bless = "--bless" in sys.argv[3:]
    base = transcript[:-3]
    stdin = read(transcript)
    args = shlex.split((read(base + ".args", b"-").decode()))
    expected = read(base + ".out", b"")
    status_expected = int(read(base + ".status", b"0").decode().strip() or 0)

    env = dict(os.environ)
    env.pop("COMSPEC", None)
    with tempfile.TemporaryDirectory() as work:
        if os.path.isdir(base + ".files"):
            shutil.copytree(base + ".files", work, dirs_exist_ok=True)
        try:
            run = subprocess.run([os.path.abspath(tarquel)] + args, input=stdin, cwd=work, env=env,
                                 stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=60)
        except subprocess.TimeoutExpired:
            print(f"{transcript}: no end within 60 seconds")
            return 1
    actual = run.stdout
    if not expected.startswith(b"Tarquel Version") and actual.startswith(BANNER):
        actual = actual[len(BANNER):]
    if expected.endswith(b"\n") and not actual.endswith(b"\n"):
        expected = expected[:-1]

    if bless and actual != expected:
        with open(base + ".out.new", "wb") as f:
            f.write(actual)
        print(f"wrote {base}.out.new for review")

    failed = False
    if run.returncode != status_expected:
        print(f"{transcript}: exit status {run.returncode}, expected {status_expected}")
        failed = True
    if run.stderr:
        print(f"{transcript}: standard error:\n{run.stderr.decode(errors='replace')}")
        failed = True
    diff = first_difference(expected, actual)
    if diff is not None:
        line, e, a = diff
        before = b"\n".join(actual.split(b"\n")[:line + 1])
        prompts = len(PROMPT.findall(before))
        input_lines = stdin.split(b"\n")
        typed = input_lines[prompts - 1] if 0 < prompts <= len(input_lines) else b"(start-up)"
        print(f"{transcript}: first difference at output line {line + 1}")
        print(f"  typed:    {typed!r}")
        print(f"  expected: {e!r}")
        print(f"  actual:   {a!r}")
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The companions installed beside tarquel, run for real: edit through the
COMSPEC shim and amedit.bat with a scripted editor, and graph.exe drawing a
PNG with gnuplot (and saying so when there is no gnuplot). Each session
ends in a new run of tarquel that lists what came back.

Usage: companions_test.py BUILD_DIR
"""
import os
import shutil
import sys

from typed_session import check, run_tests, run_typed

def run(build, typed, cwd, **env):
    """Runs the built tarquel; returns its output lines and the run."""
    done = run_typed(os.path.join(build, "tarquel"), ["-"], typed, cwd, **env)
    return done.stdout.decode(errors="replace").split("\n"), done


def test_edit(build, work):
    lines, done = run(build, "y=m*x+b\nedit\nlist\n", work,
                      COMSPEC=os.path.join(build, "comspec"), EDITOR="sed -i s/+b/+q*2/")
    check("edit status", done.returncode, 0)
    check("edited equation read and listed", lines[-4:],
          ["1-> #1: y = (m*x)+q*2", "#1: y = (m*x)+(q*2)", "1-> #1: y = (m*x)+(q*2)", "1-> "])
    check("temporary file deleted", os.path.exists(os.path.join(work, "tarqxxx.tmp")), False)


def test_graph(build, work):
    png = os.path.join(work, "graph.png")
    lines, done = run(build, "y=sign*x\ngraph\n\nlist\n", work, TARQUEL_GRAPH_PNG=png)
    check("graph status", done.returncode, 0)
    check("graph wrote a PNG", open(png, "rb").read(8) if os.path.exists(png) else None,
          b"\x89PNG\r\n\x1a\n")
    check("session goes on", lines[-3:], ["#1: y = sign*x", "1-> #1: y = sign*x", "1-> "])

    # Without gnuplot graph.exe says so and still returns.
    bin_dir = os.path.join(work, "bin")
    os.mkdir(bin_dir)
    os.symlink(sys.executable, os.path.join(bin_dir, "python3"))
    lines, done = run(build, "y=x\ngraph\n\nlist\n", work, PATH=bin_dir)
    check("no gnuplot", [l[l.index("graph.exe:"):] for l in lines if "graph.exe:" in l],
          ["graph.exe: gnuplot is not installed, so nothing can be graphed."])
    check("back after no gnuplot", lines[-2:], ["1-> #1: y = x", "1-> "])


def main():
    build = os.path.abspath(sys.argv[1])
    tests = [test_edit]
    if shutil.which("gnuplot"):
        tests.append(test_graph)
    else:
        print("gnuplot is not installed: graph.exe is not tested")
    return run_tests(tests, build)


if __name__ == "__main__":
    sys.exit(main())

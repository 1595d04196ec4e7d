#!/usr/bin/env python3
"""make install into a temporary DESTDIR puts the program, the manual page and
the companions in place with the right modes; the installed program runs and
finds its graphing companion; make uninstall removes exactly those files. The
manual page renders without a single groff warning.

Usage: install_test.py SOURCE_DIR TARQUEL
"""
import os
import subprocess
import sys
import tempfile

INSTALLED = {  # path under DESTDIR + PREFIX: mode
    "bin/tarquel": 0o755,
    "share/man/man1/tarquel.1": 0o644,
    "libexec/tarquel/comspec": 0o755,
    "libexec/tarquel/amedit.bat": 0o755,
    "libexec/tarquel/graph.exe": 0o755,
}


def files_under(root):
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def make(source, target, destdir, prefix, tarquel):
    return subprocess.run(["make", "--no-print-directory", "-C", source, target,
                           f"DESTDIR={destdir}", f"PREFIX={prefix}", f"TARQUEL_BIN={tarquel}"],
                          capture_output=True, text=True, timeout=120)


def check_manual_page(source, failures):
    page = os.path.join(source, "doc", "tarquel.1")
    run = subprocess.run(["groff", "-ww", "-man", "-Tutf8", page],
                         capture_output=True, text=True, timeout=60)
    if run.returncode != 0 or run.stderr:
        failures.append(f"groff -ww on the manual page: {run.stderr}")
    plain = subprocess.run(["groff", "-man", "-Tascii", "-P", "-cbou", page],
                           capture_output=True, text=True, timeout=60).stdout
    for needed in ("SYNOPSIS", "OPTIONS", "FILES", "ENVIRONMENT", "EXIT STATUS", "EXAMPLES",
                   "TARQUEL_HISTORY", "COMSPEC", "VISUAL", "Check:"):
        if needed not in plain:
            failures.append(f"the manual page lacks {needed}")


def main():
    source, tarquel = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    failures = []
    check_manual_page(source, failures)
    with tempfile.TemporaryDirectory() as destdir:
        prefix = "/opt/tarquel-test"
        root = destdir + prefix
        run = make(source, "install-built", destdir, prefix, tarquel)
        if run.returncode != 0:
            failures.append(f"make install failed:\n{run.stdout}{run.stderr}")
        found = files_under(destdir)
        expected = {os.path.join(prefix.lstrip("/"), path) for path in INSTALLED}
        if found != expected:
            failures.append(f"installed {sorted(found)}, expected {sorted(expected)}")
        for path, mode in INSTALLED.items():
            full = os.path.join(root, path)
            if os.path.exists(full) and os.stat(full).st_mode & 0o777 != mode:
                failures.append(f"{path} has mode {oct(os.stat(full).st_mode & 0o777)}")

        installed = os.path.join(root, "bin", "tarquel")
        version = subprocess.run([installed, "--version"], capture_output=True, timeout=60)
        if version.stdout != b"Tarquel Version 7.2 (algebraic manipulator).\n":
            failures.append(f"installed program answered {version.stdout!r}")
        # The installed program hands graph over to the companion installed
        # with it (a stand-in here that only says who ran it and how).
        companion = os.path.join(root, "libexec", "tarquel", "graph.exe")
        with open(companion, "w") as f:
            f.write('#!/bin/sh\necho "graph companion ran with $1"\n')
        graph = subprocess.run([installed, "-"], input=b"y=x\ngraph\n", cwd=destdir,
                               env={"PATH": "/usr/bin:/bin", "HOME": destdir},
                               capture_output=True, timeout=60)
        if b"graph companion ran with 1u" not in graph.stdout:
            failures.append(f"the installed program did not find graph.exe:\n{graph.stdout!r}")

        run = make(source, "uninstall", destdir, prefix, tarquel)
        if run.returncode != 0:
            failures.append(f"make uninstall failed:\n{run.stdout}{run.stderr}")
        left = files_under(destdir) - {"tarqxxx.tmp"}
        if left:
            failures.append(f"uninstall left {sorted(left)}")
    for f in failures:
        print(f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

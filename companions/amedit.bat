#!/bin/sh
# The editing job of the edit command (a shell script despite its name):
# "amedit.bat FILE PROGRAM [-c]" opens FILE in $VISUAL, else $EDITOR, else
# vi, then starts PROGRAM again on FILE with the same options, so the edited
# equations are read back in.
if [ $# -lt 2 ]; then
    echo "usage: $0 FILE PROGRAM [-c]" >&2
    exit 2
fi
file=$1
program=$2
shift 2
# The editor setting may carry its own arguments ("emacs -nw"): split it on
# blanks, but expand no wildcards in it.
set -f
editor=${VISUAL:-${EDITOR:-vi}}
$editor "$file"
set +f
exec "$program" "$@" "$file"

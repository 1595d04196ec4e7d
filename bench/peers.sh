#!/usr/bin/env bash
# Runs the same task set through Tarquel and through the console algebra
# tools a user would pick instead, and prints side by side: the cost of one
# task set, the start-up on piped input, and the peak memory.
#
#   bench/peers.sh [--install]     RUNS=10 by default (hyperfine runs per command)
#                                  ROUNDS=5 by default: the rounds they are spread over
#                                  PIN_CPU=0 by default: the CPU the sets run on
#
# Each tool gets one batch file holding the set once and one holding it 100
# times; cost per set = (median of 100 sets - median of 1 set) / 99, so the
# start-up drops out. A peer that cannot run a task (ginsh solves only
# linear systems, gp solves nothing symbolically) is also compared with
# Tarquel running the set without that task, so that the two do the same
# work; Tarquel's set is one file per task (bench/peers/tarquel/). All
# commands are timed together, round by round, so a busy machine slows every
# tool alike, and all run on one CPU (taskset), so that none is timed partly
# on a CPU that is busier or slower than the others. A tool that is not installed is skipped with a note; --install
# first fetches the missing ones from Debian.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
runs=${RUNS:-10}
rounds_max=${ROUNDS:-5}
pin_cpu=${PIN_CPU:-0}
sets=100
tarquel=${TARQUEL:-$root/build/tarquel}

if [ "${1:-}" = "--install" ]; then
  apt-get update -qq && apt-get install -y -qq --no-install-recommends ginac-tools pari-gp maxima >/dev/null
fi
for tool in hyperfine /usr/bin/time python3; do
  command -v "$tool" >/dev/null || { echo "peers.sh needs $tool (apt-get install ${tool##*/})" >&2; exit 1; }
done
[ -x "$tarquel" ] || make -C "$root" --no-print-directory all

# name | command line | words before the set | words after it | tasks it cannot run
tools=(
  "tarquel|$tarquel -||quit|"
  "ginsh|ginsh||quit;|3"
  "gp|gp -q -f||quit|3 4"
  "maxima|maxima --very-quiet|display2d:false\$|quit();|"
)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Tarquel's set without the tasks given (numbers), on standard output.
tarquel_tasks() {
  local task
  for task in "$here"/peers/tarquel/*.txt; do
    [[ " $* " == *" $(basename "$task" | cut -d- -f1) "* ]] || cat "$task"
  done
}
cat_set() {
  local name=$1 skipped=$2
  if [ "$name" = tarquel ]; then tarquel_tasks $skipped; else cat "$here/peers/$name.txt"; fi
}
write_batches() {  # name, file stem, words before, words after, tasks left out
  local name=$1 stem=$2 prologue=$3 epilogue=$4 skipped=$5 count i
  for count in 1 $sets; do
    { [ -n "$prologue" ] && echo "$prologue"
      for ((i = 0; i < count; i++)); do cat_set "$name" "$skipped"; done
      echo "$epilogue"; } >"$work/$stem.$count"
  done
}

present=()
subsets=()  # Tarquel's sets without the tasks some peer cannot run: "stem|tasks"
: >"$work/same_work.txt"
for entry in "${tools[@]}"; do
  IFS='|' read -r name cmd prologue epilogue skipped <<<"$entry"
  if ! command -v "${cmd%% *}" >/dev/null; then
    echo "note: $name is not installed; skipped (bench/peers.sh --install fetches it)"
    continue
  fi
  present+=("$name")
  echo "$cmd" >"$work/$name.cmd"
  write_batches "$name" "$name" "$prologue" "$epilogue" ""
  if [ -n "$skipped" ]; then
    stem="tarquel-without-${skipped// /-}"
    [[ " ${subsets[*]} " == *" $stem|"* ]] || subsets+=("$stem|$skipped")
    echo "$name $stem $skipped" >>"$work/same_work.txt"
  fi
done

# Every tool's answers once, to be read before the times mean anything.
for name in "${present[@]}"; do
  echo "=== $name: answers to one set"
  $(cat "$work/$name.cmd") <"$work/$name.1" 2>&1
done

# The sets are fed through a shell (hyperfine subtracts its cost); the
# difference of the two runs leaves the work of 99 sets, and of taskset.
pin=""
if command -v taskset >/dev/null; then
  pin="taskset -c $pin_cpu "
else
  echo "note: taskset not found; the sets run on whichever CPU is free"
fi
# The runs are spread over rounds, each timing every command in turn (the
# order turning from round to round), and the medians are taken over the
# runs of all rounds: a spell of slowness on this machine then falls on
# every tool alike instead of on whichever one hyperfine was timing.
rounds=$(( runs < rounds_max ? runs : rounds_max ))
per_round=$(( (runs + rounds - 1) / rounds ))
entries=()
for name in "${present[@]}"; do
  cmd="$pin$(cat "$work/$name.cmd")"
  entries+=("$name:1|$cmd <$work/$name.1" "$name:$sets|$cmd <$work/$name.$sets")
done
for subset in "${subsets[@]}"; do
  stem=${subset%%|*}
  write_batches tarquel "$stem" "" quit "${subset#*|}"
  cmd="$pin$(cat "$work/tarquel.cmd")"
  entries+=("$stem:1|$cmd <$work/$stem.1" "$stem:$sets|$cmd <$work/$stem.$sets")
done
: >"$work/hyperfine.log"
for ((round = 0; round < rounds; round++)); do
  commands=()
  for ((k = 0; k < ${#entries[@]}; k++)); do
    entry=${entries[(k + round) % ${#entries[@]}]}
    commands+=(-n "${entry%%|*}" "${entry#*|}")
  done
  hyperfine --runs "$per_round" --warmup 1 --style basic --export-json "$work/sets.$round.json" \
    "${commands[@]}" >>"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log"; exit 1; }
done

# Start-up: each tool started without a shell, reading an empty standard
# input (hyperfine gives it /dev/null), so start, end of input, exit; and
# /bin/true timed the same way. Many short runs: the medians are stable.
commands=(-n "true:start" /bin/true)
for name in "${present[@]}"; do commands+=(-n "$name:start" "$(cat "$work/$name.cmd")"); done
hyperfine -N --runs $((runs * 10)) --warmup 5 --style basic --export-json "$work/start.json" \
  "${commands[@]}" >>"$work/hyperfine.log" 2>&1 || { cat "$work/hyperfine.log"; exit 1; }

# Peak resident memory (GNU time, KiB): the median of three runs of each.
# No shell in between, whose own memory could be the peak.
peak_rss() {
  local input=$1; shift
  for _ in 1 2 3; do
    /usr/bin/time -f %M -o "$work/rss" "$@" <"$input" >/dev/null 2>&1
    cat "$work/rss"
  done | sort -n | sed -n 2p
}
for name in "${present[@]}"; do
  read -ra cmd <"$work/$name.cmd"
  echo "$name $(peak_rss "$work/$name.$sets" "${cmd[@]}") $(peak_rss /dev/null "${cmd[@]}")"
done >"$work/rss.txt"
echo "true - $(peak_rss /dev/null /bin/true)" >>"$work/rss.txt"

python3 - "$work/start.json" "$work/rss.txt" "$sets" "$work/same_work.txt" "$work"/sets.*.json <<'PY'
import json, statistics, sys
times = {r["command"]: r["median"] for r in json.load(open(sys.argv[1]))["results"]}
pooled = {}
for f in sys.argv[5:]:
    for r in json.load(open(f))["results"]:
        pooled.setdefault(r["command"], []).extend(r["times"])
times.update({name: statistics.median(runs) for name, runs in pooled.items()})
fastest = {name: min(runs) for name, runs in pooled.items()}
rss = {f[0]: f[1:] for f in (l.split() for l in open(sys.argv[2]))}
sets = int(sys.argv[3])
names = [n for n in rss if n != "true"]
def per_set_of(n, t=times):
    return (t[f"{n}:{sets}"] - t[f"{n}:1"]) / (sets - 1)
per_set = {n: per_set_of(n) for n in names}
# The same from each command's fastest run: this machine has spells in
# which a process runs at up to half speed, and the fastest runs are the
# ones no spell touched. A check on the medians, not a replacement.
fastest_per_set = {n: per_set_of(n, fastest) for n in names}
start = {n: times[f"{n}:start"] for n in names}
base = "tarquel"
print(f"\nmedians of hyperfine runs (start-up: stdin empty, no shell); per set = (time of {sets} sets - time of 1) / {sets - 1}")
print("x, fastest runs: the per-set ratio from each command's fastest run instead of its median")
print(f"{'tool':8} {'per set ms':>11} {'x tarquel':>10} {'x, fastest runs':>16} {'start ms':>9}"
      f" {'x tarquel':>10} {'peak KiB (100 sets)':>20} {'peak KiB (start)':>17}")
for n in names:
    ratio = lambda d: f"{d[n] / d[base]:.1f}" if base in d and d[base] > 0 else "-"
    print(f"{n:8} {per_set[n] * 1e3:11.3f} {ratio(per_set):>10} {ratio(fastest_per_set):>16}"
          f" {start[n] * 1e3:9.2f} {ratio(start):>10} {rss[n][0]:>20} {rss[n][1]:>17}")
t = times["true:start"]
print(f"{'/bin/true':8} {'':11} {'':10} {'':16} {t * 1e3:9.2f} {'':10} {'':>20} {rss['true'][1]:>17}")
if base in start:
    print(f"tarquel start-up / /bin/true start-up = {start[base] / t:.2f}")
same_work = [l.split() for l in open(sys.argv[4]) if l.strip()]
if base in per_set and same_work:
    print(f"\nthe same work: each peer beside Tarquel running only the tasks that peer runs")
    print(f"{'tool':8} {'tasks left out':>15} {'tarquel ms':>11} {'tool ms':>9} {'x tarquel':>10}"
          f" {'x, fastest runs':>16}")
    for n, stem, *left_out in same_work:
        mine = per_set_of(stem)
        mine_fastest = per_set_of(stem, fastest)
        print(f"{n:8} {' '.join(left_out):>15} {mine * 1e3:11.3f} {per_set[n] * 1e3:9.3f}"
              f" {per_set[n] / mine:10.1f} {fastest_per_set[n] / mine_fastest:16.1f}")
PY

#!/usr/bin/env bash
# Every arithmetic backend of the solver in one run: the in-cache kernels (one column,
# and a tile of column pairs through a panel) and the whole solver at n = 100 ... 3000
# for the x87 ("exact" in the native build), each fused variant this CPU has, and the
# integer model ("exact" in the soft build, with the fused variants falling back to
# it); then the whole program at n = 3000, with its
# peak resident memory, and in five alternating pairs with the program of commit
# 41a10cb, the last whose solver is the x87 loop alone (built in a git worktree: needs
# the history).
#
#   bench/compare_backends.sh [--before COMMIT]
#
# Builds the bench, bench-soft and release presets first, then measures on one
# processor (BENCH_CPU, below). Figures are medians of three repetitions, in element
# updates per nanosecond (Gupdates). With --before, the native
# solver benchmark and the whole program of COMMIT (built in a worktree) run too,
# alternately with this tree's, so that a change is measured before and after in one
# run.
set -euo pipefail
cd "$(dirname "$0")/.."

before=""
if [ "${1:-}" = "--before" ]; then
  before=${2:?usage: bench/compare_backends.sh [--before COMMIT]}
fi

# Every measurement runs on one processor, BENCH_CPU (0 unless set; "any" leaves the
# choice to the scheduler). Processors of a virtual machine can differ in speed: on the
# 2-core EPYC of docs/speed.md the AVX-512 kernel ran at 4.2 updates/ns on one and 3.3
# on the other, for minutes on end and later the other way round, so a process the
# scheduler moved between them measured the move rather than the change.
cpu=${BENCH_CPU:-0}
pinned() {
  if [ "$cpu" != any ] && command -v taskset >/dev/null; then
    taskset -c "$cpu" "$@"
  else
    "$@"
  fi
}

worktrees=()
cleanup() {
  for tree in "${worktrees[@]}"; do
    git worktree remove --force "$tree" >/dev/null 2>&1 || true
    rm -rf "$tree"
  done
}
trap cleanup EXIT

# build_commit VARIABLE COMMIT PRESET...: COMMIT built with each PRESET in a worktree
# of its own, whose folder goes into VARIABLE.
build_commit() {
  local tree
  tree=$(mktemp -d)
  worktrees+=("$tree")
  git worktree add --detach --force "$tree" "$2" >/dev/null 2>&1
  (cd "$tree" && for preset in "${@:3}"; do
    cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" >/dev/null
  done)
  printf -v "$1" '%s' "$tree"
}

for preset in bench bench-soft release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >/dev/null
done

median() { grep -E '_median ' | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^Gupdates=/) { sub(/Gupdates=/, "", $i); sub(/\/s$/, "", $i); printf "%-44s %s\n", $1, $i } }'; }

native_figures() {
  pinned "$1" --benchmark_filter='BM_Solution/|BM_InCacheKernel|BM_InCachePanel' \
    --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | median
}

if [ -n "$before" ]; then
  build_commit before_tree "$before" bench release
  # Before, after, before, after: a slow spell of the machine shows as a disagreement
  # between the rounds rather than as a difference.
  for round in 1 2; do
    echo "== native build at $before (before), round $round"
    native_figures "$before_tree/build/bench/bench/mixcal_solver_bench"
    echo "== native build of this tree (after), round $round"
    native_figures build/bench/bench/mixcal_solver_bench
  done
else
  echo "== native build (x87 is the exact backend)"
  native_figures build/bench/bench/mixcal_solver_bench
fi

echo "== soft build (the integer model is the exact backend)"
# The integer model alone is slow: it stops at n = 1500.
pinned build/bench-soft/bench/mixcal_solver_bench \
  --benchmark_filter='BM_Solution/exact/(100|500|1000|1500)$|BM_Solution/(split|avx2|avx512|neon)/|BM_InCacheKernel' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | median

echo "== whole program, release build, n = 3000"
pinned bench/run_program.sh 3000

echo "== whole program against the x87-only solver of commit 41a10cb, n = 3000, 5 pairs"
# Each pair runs the two programs one after the other on the same input, so that a
# slow spell of the machine hits both.
pairs() {
  local old_program=$1 name=$2 ratios=() old_seconds new_seconds ratio pair
  for pair in 1 2 3 4 5; do
    old_seconds=$(pinned bench/run_program.sh 3000 "$old_program" | awk '/wall time/ { print $3 }')
    new_seconds=$(pinned bench/run_program.sh 3000 | awk '/wall time/ { print $3 }')
    ratio=$(awk -v o="$old_seconds" -v n="$new_seconds" 'BEGIN { printf "%.2f", o / n }')
    ratios+=("$ratio")
    echo "pair $pair: $name ${old_seconds} s, this tree ${new_seconds} s: ${ratio}x"
  done
  printf '%s\n' "${ratios[@]}" | sort -n | awk '{ r[NR] = $1 } END { printf "median %.2fx, spread %.2f to %.2f\n", r[3], r[1], r[5] }'
}

first=41a10cb
build_commit first_tree "$first" release
pairs "$first_tree/build/release/mixcal" "$first"

if [ -n "$before" ]; then
  echo "== whole program against $before (before), n = 3000, 5 pairs"
  pairs "$before_tree/build/release/mixcal" "$before"
fi

#!/usr/bin/env bash
# Every arithmetic backend of the solver in one run: the in-cache kernel and the whole
# solver at n = 100 ... 3000 for the x87 ("exact" in the native build), each fused
# variant this CPU has, and the integer model ("exact" in the soft build, with the
# fused variants falling back to it); then the whole program at n = 3000.
#
#   bench/compare_backends.sh
#
# Builds the bench, bench-soft and release presets first. Figures are medians of three
# repetitions, in element updates per nanosecond (Gupdates).
set -euo pipefail
cd "$(dirname "$0")/.."

for preset in bench bench-soft release; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" >/dev/null
done

median() { grep -E '_median ' | awk '{ for (i = 1; i <= NF; i++) if ($i ~ /^Gupdates=/) { sub(/Gupdates=/, "", $i); sub(/\/s$/, "", $i); printf "%-44s %s\n", $1, $i } }'; }

echo "== native build (x87 is the exact backend)"
build/bench/bench/mixcal_solver_bench --benchmark_filter='BM_Solution/|BM_InCacheKernel' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | median

echo "== soft build (the integer model is the exact backend)"
# The integer model alone is slow: it stops at n = 1500.
build/bench-soft/bench/mixcal_solver_bench \
  --benchmark_filter='BM_Solution/exact/(100|500|1000|1500)$|BM_Solution/(avx2|avx512|neon)/|BM_InCacheKernel' \
  --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null | median

echo "== whole program, release build, n = 3000"
bench/run_program.sh 3000

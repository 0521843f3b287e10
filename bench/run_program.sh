#!/usr/bin/env bash
# Runs the built program end to end on a generated mixture of N components and reports
# wall time, element updates per nanosecond of the whole run, and peak resident memory.
#
#   bench/run_program.sh N [path/to/mixcal]
#
# The program defaults to build/release/mixcal (cmake --preset release && cmake --build
# --preset release). Needs GNU time (/usr/bin/time).
set -euo pipefail

n=${1:?usage: bench/run_program.sh N [path/to/mixcal]}
program=${2:-"$(dirname "$0")/../build/release/mixcal"}
[ -x "$program" ] || { echo "no program at $program: build the release preset first" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "GNU time (/usr/bin/time) is needed: apt-get install time" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Molar masses between 10 and 100, weight ratios between 0 and 1, fixed seed.
awk -v n="$n" 'BEGIN {
  srand(1); print n
  for (i = 1; i <= n; i++) printf "%.6f %.6f\n", 10 + 90 * rand(), rand()
  print ""
}' > "$work/input"

/usr/bin/time -f '%e %M' -o "$work/time" "$program" < "$work/input" > "$work/output" 2> "$work/notes"
read -r seconds peak_kib < "$work/time"
rows=$(grep -c '^     [ 0-9*][0-9*]         ' "$work/output" || true)

awk -v n="$n" -v s="$seconds" -v kib="$peak_kib" -v rows="$rows" 'BEGIN {
  m = n - 1; updates = m * (m - 1) * (2 * m - 1) / 6
  matrix_mib = m * m * 8 / 1048576
  printf "components       %d (system of order %d)\n", n, m
  printf "report rows      %d\n", rows
  printf "wall time        %.2f s\n", s
  printf "updates/ns       %.3f (%.3g element updates)\n", (s > 0 ? updates / (s * 1e9) : 0), updates
  printf "peak resident    %.1f MiB (one (n-1)^2 matrix: %.1f MiB)\n", kib / 1024, matrix_mib
}'

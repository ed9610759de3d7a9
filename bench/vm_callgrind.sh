#!/bin/sh
# Machine instructions per p-code instruction of one program of
# vm_loop_bench (the long-integer loop unless named), from callgrind: the
# total instruction count of a run of N iterations minus that of a run of 0
# iterations, divided by N times the p-code instructions of one iteration.
# Repeatable, unlike the timings of vm_loop_bench.
#   bench/vm_callgrind.sh <build dir> [N [program]]   (N defaults to 100000)
set -eu
build=${1:?usage: vm_callgrind.sh <build dir> [iterations [program]]}
n=${2:-100000}
program=${3:-long_mod_loop}
bench="$build/bin/vm_loop_bench"
out=$(mktemp -d /tmp/vmcallgrind.XXXXXX)
trap 'rm -rf "$out"' EXIT
# Both runs get their own empty scratch and root folders: what else lies in
# the shared temporary folder changes the start-up's cost, which would not
# cancel out between the two runs.
mkdir "$out/tmp" "$out/root"
export TMPDIR="$out/tmp" KVROOT="$out/root"

# Runs the loop of $1 iterations under callgrind; prints the total Ir.
total_ir() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.$1" "$bench" --only "$1" "$program" >"$out/run.$1" 2>"$out/err.$1" || {
    cat "$out/err.$1" >&2
    exit 1
  }
  sed -n 's/^summary: *//p' "$out/cg.$1"
}

base=$(total_ir 0)
full=$(total_ir "$n")
per_iteration=$(sed -n 's/.*p-code\/iteration \([0-9]*\).*/\1/p' "$out/run.$n")
cat "$out/run.$n"
echo "Ir with $n iterations: $full, with 0: $base"
awk -v a="$full" -v b="$base" -v n="$n" -v k="$per_iteration" \
  'BEGIN { printf "machine instructions per p-code instruction: %.1f (per iteration: %.1f)\n", (a - b) / (n * k), (a - b) / n }'
# The functions that cost most in the loop run, by exclusive cost.
callgrind_annotate "$out/cg.$n" 2>/dev/null | sed -n '/^ *Ir /,$p' | head -25

#!/bin/sh
# Machine instructions per item of one benchmark of a bench program built on
# the benchmark library (a click of events_bench, a posted event of
# post_event_bench), from callgrind: the total instruction count of a run of
# that benchmark alone minus that of a run of none, divided by the items it
# processed (its items_per_second counter times its processor time, read
# from the JSON report it writes). Repeatable, unlike the timings, which a shared
# machine spreads.
#   bench/items_callgrind.sh <program> <benchmark name>
#   e.g. bench/items_callgrind.sh build/bin/events_bench BM_ClickedScript
set -eu
bench=${1:?usage: items_callgrind.sh <program> <benchmark name>}
name=${2:?usage: items_callgrind.sh <program> <benchmark name>}
out=$(mktemp -d /tmp/itemscallgrind.XXXXXX)
trap 'rm -rf "$out"' EXIT
# Both runs get their own empty scratch and root folders, as in
# vm_callgrind.sh: the start-up's cost then cancels out between them.
mkdir "$out/tmp" "$out/root"
export TMPDIR="$out/tmp" KVROOT="$out/root"

# Runs the benchmarks the filter matches under callgrind; prints the total Ir.
total_ir() {
  valgrind --tool=callgrind --callgrind-out-file="$out/cg.$1" "$bench" --benchmark_filter="$2" \
    --benchmark_out="$out/run.$1.json" --benchmark_out_format=json >"$out/run.$1" 2>"$out/err.$1" || {
    cat "$out/err.$1" >&2
    exit 1
  }
  sed -n 's/^summary: *//p' "$out/cg.$1"
}

base=$(total_ir none '^$')
full=$(total_ir one "^$name(/|\$)")
items=$(python3 -c '
import json, sys
runs = [b for b in json.load(open(sys.argv[1]))["benchmarks"] if b.get("run_type", "iteration") == "iteration"]
if len(runs) != 1 or "items_per_second" not in runs[0]:
    sys.exit("expected one benchmark run with an item count")
b = runs[0]
scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
print(round(b["items_per_second"] * b["cpu_time"] * scale * b["iterations"]))
' "$out/run.one.json")
echo "$name: $items items; Ir with the benchmark: $full, without: $base"
awk -v a="$full" -v b="$base" -v n="$items" 'BEGIN { printf "machine instructions per item: %.1f\n", (a - b) / n }'
# The functions that cost most in the benchmark's run, by exclusive cost.
callgrind_annotate "$out/cg.one" 2>/dev/null | sed -n '/^ *Ir /,$p' | head -25

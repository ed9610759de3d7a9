#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the demo application
# headless: prints what its window shows and where the screenshot its input
# takes lies, and exits with the demo's exit code.
#
#   bash tools/run-demo.sh                        set up, build, run
#   bash tools/run-demo.sh --run <program> [arg]  run a built program only
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ ${1:-} == --run ]]; then
  program=$2
  shift 2
else
  bash tools/setup.sh
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build build -j"$(nproc)"
  program=build/demo/kvdemo.exe
fi

# A private platform state; the screenshot stays beside it.
out=$(mktemp -d /tmp/kvdemo.XXXXXX)
mkdir "$out/kvroot"
shot=$out/kvdemo.png
# The input: a screenshot of the open window, then its close.
printf 'shot %s\nclose\n' "$shot" >"$out/input.txt"

echo "== what the window shows"
code=0
KVROOT=$out/kvroot KVPLAT_SHOW=text KVPLAT_INPUT=$out/input.txt "$program" "$@" || code=$?
echo "== screenshot: $shot"
echo "== exit code: $code"
exit "$code"

#!/usr/bin/env bash
# Sets up the machine, builds everything and runs the demo application
# headless over a copy of the database it ships: prints what its window
# shows, where the screenshot its input takes, the page it prints and the
# rows it saves lie, and the rows of the database afterwards, and exits with
# the demo's exit code.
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
program=$(realpath "$program")

# A private platform state and a copy of the database; the demo runs in
# that directory, where it writes kvdemo.pdf and kvdemo.csv, and the
# screenshot stays beside them.
out=$(mktemp -d /tmp/kvdemo.XXXXXX)
mkdir "$out/kvroot"
cp "$(dirname "$program")/kvdemo.db" "$out/kvdemo.db"
shot=$out/kvdemo.png
# The input: a click on the price of the first row shown (the window lies
# at the desktop's corner; the cell is 290 pixels right of the control's
# left and 36 below its top, where the header's 24 pixels end), the new
# price typed and taken with Tab, the buttons Update (control 1000), Print
# (1001) and Save CSV (1002), a screenshot, and the window's close.
cat >"$out/input.txt" <<STEPS
click 310 139
key 275
key VK_TAB
click 1000
click 1001
click 1002
shot $shot
close
STEPS

echo "== what the window shows"
code=0
(cd "$out" && KVROOT=$out/kvroot KVPLAT_SHOW=text KVPLAT_INPUT=$out/input.txt "$program" "$@") || code=$?
echo "== screenshot: $shot"
echo "== printed page: $out/kvdemo.pdf"
echo "== saved rows: $out/kvdemo.csv"
if command -v sqlite3 >/dev/null; then
  echo "== the database $out/kvdemo.db afterwards"
  sqlite3 -header -column "$out/kvdemo.db" "SELECT id, name, price, stock FROM fruit ORDER BY id" || true
fi
echo "== exit code: $code"
exit "$code"

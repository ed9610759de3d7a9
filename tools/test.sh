#!/usr/bin/env bash
# The one test command: sets up the machine, builds everything (a normal and
# a sanitizer build, both i386) and runs every test of both builds. Each step
# prints its wall-clock time.
set -euo pipefail
cd "$(dirname "$0")/.."

# step <name> <command...>: runs the command and prints how long it took.
step() {
  local name=$1; shift
  local start=$SECONDS
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}

step set-up bash tools/setup.sh

jobs=$(nproc)
# Each test keeps the platform's state in a directory of its own, which
# CTest gives it (<build>/testroot/<test>); nothing here sets it.

build() { # <dir> <cmake options...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

asan_tests() {
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir build-asan --output-on-failure -j"$jobs"
}

total=$SECONDS
step build build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
step tests ctest --test-dir build --output-on-failure -j"$jobs"
step sanitizer-build build build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
step sanitizer-tests asan_tests
echo "== all builds and tests: $((SECONDS - total)) s"

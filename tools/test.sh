#!/usr/bin/env bash
# The one test command: sets up the machine, builds everything (a normal and
# a sanitizer build, both i386) and runs every test of both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/setup.sh

jobs=$(nproc)
# Tests keep the platform's state in a directory of their own.
KVROOT=$(mktemp -d /tmp/kvroot.XXXXXX)
export KVROOT
trap 'rm -rf "$KVROOT"' EXIT

build() { # <dir> <cmake options...>
  local dir=$1; shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" -j"$jobs"
}

build build -DCMAKE_BUILD_TYPE=RelWithDebInfo
ctest --test-dir build --output-on-failure -j"$jobs"

build build-asan -DCMAKE_BUILD_TYPE=Debug -DKV_SANITIZE=ON
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_string_checks=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-asan --output-on-failure -j"$jobs"

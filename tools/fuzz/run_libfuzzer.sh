#!/usr/bin/env bash
# Longer fuzzing runs with libFuzzer: builds the fuzz targets and the
# libraries under them with clang (coverage feedback, ASan and UBSan, i386)
# in build-libfuzzer, then runs each named target (all by default) for the
# given time over a working corpus seeded from tools/fuzz/corpus/<target>.
# Inputs that fail land in build-libfuzzer/fuzz-artifacts/; new inputs found
# worth keeping stay in build-libfuzzer/fuzz-corpus/<target>. The tree is
# kept warning-free for gcc; clang's own warnings stay warnings here.
#
#   tools/fuzz/run_libfuzzer.sh [-t seconds per target] [-j jobs] [target...]
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=300
jobs=$(nproc)
while getopts "t:j:" opt; do
  case $opt in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) echo "usage: $0 [-t seconds] [-j jobs] [target...]" >&2; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

if ! clang++ -m32 -fsanitize=fuzzer -x c++ - -o /dev/null <<<'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }' 2>/dev/null; then
  echo "clang with the i386 libFuzzer runtime is needed (libclang_rt.fuzzer-i386.a)" >&2
  exit 1
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in tools/fuzz/targets/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

dir=build-libfuzzer
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DKV_SANITIZE=ON -DKV_LIBFUZZER=ON -DKV_WERROR=OFF "-DCMAKE_C_FLAGS=-m32 -fsanitize=fuzzer-no-link" \
  "-DCMAKE_CXX_FLAGS=-m32 -fsanitize=fuzzer-no-link" >/dev/null
cmake --build "$dir" -j"$jobs" --target "${targets[@]/#/fuzz_}"

KVROOT=$(mktemp -d /tmp/kvroot.XXXXXX)
export KVROOT
trap 'rm -rf "$KVROOT"' EXIT
mkdir -p "$dir/fuzz-artifacts"
status=0
for t in "${targets[@]}"; do
  work="$dir/fuzz-corpus/$t"
  mkdir -p "$work"
  echo "== $t for ${seconds}s"
  "$dir/bin/fuzz_$t" -max_total_time="$seconds" -timeout=20 -artifact_prefix="$dir/fuzz-artifacts/$t-" \
    "$work" "tools/fuzz/corpus/$t" || status=1
done
exit $status

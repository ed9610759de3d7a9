// Decimal add, multiply and divide on 18-digit values (scales 0 to 18, both
// signs, from a fixed seed) against GCC's _Decimal128 (the BID routines of
// libgcc) in the same run, and against Python's decimal module (libmpdec)
// measured by python3 with timeit on the same operands before the run and
// entered as a run of its own. Each benchmark performs 10M operations; the
// counter per_op is the time of one. The ratios (our time / peer time; below
// 1 means ours is faster) are printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <decimal/decimal>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "ratio_reporter.h"
#include "shdec.h"

namespace {

using std::decimal::decimal128;

constexpr int kPairs = 4096;
constexpr int kOps = 10000000;
constexpr int kRounds = kOps / kPairs;

struct Operands {
  std::vector<SH_DEC> a, b;
  std::vector<decimal128> da, db;
  std::vector<std::string> ta, tb;
};

SH_DEC make(uint64_t mag, int scale, bool neg) {
  SH_DEC d{};
  d.flags = neg ? SHDEC_NEGATIVE : 0;
  d.scale = static_cast<int16_t>(scale);
  for (int i = 0; i < 4; ++i) d.mag[i] = static_cast<uint16_t>(mag >> (16 * i));
  return d;
}

const Operands& operands() {
  static const Operands ops = [] {
    Operands o;
    std::mt19937_64 rng(1811);
    for (int i = 0; i < 2 * kPairs; ++i) {
      uint64_t mag = 100000000000000000ull + rng() % 900000000000000000ull;
      int scale = static_cast<int>(rng() % 19);
      bool neg = rng() & 1;
      SH_DEC d = make(mag, scale, neg);
      decimal128 v = std::decimal::make_decimal128(static_cast<long long>(neg ? -mag : mag), -scale);
      char text[SHDEC_TEXT_SIZE];
      ConvDecimalToAscii(text, &d);
      (i % 2 ? o.b : o.a).push_back(d);
      (i % 2 ? o.db : o.da).push_back(v);
      (i % 2 ? o.tb : o.ta).push_back(text);
    }
    return o;
  }();
  return ops;
}

using DecOp = SH_DEC*(KVAPI*)(SH_DEC*, const SH_DEC*, const SH_DEC*);

void count_ops(benchmark::State& state) {
  state.counters["per_op"] =
      benchmark::Counter(kPairs, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void bm_ours(benchmark::State& state, DecOp op) {
  const Operands& o = operands();
  std::vector<SH_DEC> r(kPairs);
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) op(&r[i], &o.a[i], &o.b[i]);
    benchmark::ClobberMemory();
  }
  count_ops(state);
}

template <class Op>
void bm_decimal128(benchmark::State& state, Op op) {
  const Operands& o = operands();
  std::vector<decimal128> r(kPairs);
  for (auto _ : state) {
    for (int i = 0; i < kPairs; ++i) r[i] = op(o.da[i], o.db[i]);
    benchmark::ClobberMemory();
  }
  count_ops(state);
}

// The time python3 took, in nanoseconds per operation (0: not measured).
void bm_python(benchmark::State& state, double ns) {
  if (ns <= 0) {
    state.SkipWithError("python3 could not be run");
    for (auto _ : state) {
    }
    return;
  }
  for (auto _ : state) state.SetIterationTime(ns * 1e-9 * kPairs);
  count_ops(state);
}

// Python's decimal on the same operands: nanoseconds per operation for
// add, mul and div, or an empty map when python3 cannot be run.
std::map<std::string, double> python_times() {
  std::map<std::string, double> times;
  char path[] = "/tmp/kvdecbenchXXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return times;
  FILE* f = fdopen(fd, "w");
  const Operands& o = operands();
  for (int i = 0; i < kPairs; ++i) fprintf(f, "%s %s\n", o.ta[i].c_str(), o.tb[i].c_str());
  fclose(f);
  std::string script =
      "import decimal, operator, sys, timeit, collections\n"
      "decimal.getcontext().prec = 34\n"
      "decimal.getcontext().rounding = decimal.ROUND_HALF_UP\n"
      "pairs = [l.split() for l in open(sys.argv[1])]\n"
      "A = [decimal.Decimal(p[0]) for p in pairs]\n"
      "B = [decimal.Decimal(p[1]) for p in pairs]\n"
      "rounds = " +
      std::to_string(kRounds) +
      "\n"
      "for name, op in ((\"add\", operator.add), (\"mul\", operator.mul), (\"div\", operator.truediv)):\n"
      "    t = min(timeit.repeat(lambda: collections.deque(map(op, A, B), 0), number=rounds, repeat=3))\n"
      "    print(name, t / (rounds * len(A)) * 1e9)\n";
  std::string cmd = "python3 -c '" + script + "' " + path + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  if (p) {
    char name[16];
    double ns;
    while (fscanf(p, "%15s %lf", name, &ns) == 2) times[name] = ns;
    pclose(p);
  }
  unlink(path);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  std::map<std::string, double> python = python_times();
  struct Kind {
    const char* name;
    DecOp ours;
    decimal128 (*peer)(decimal128, decimal128);
  };
  const Kind kinds[] = {
      {"add", AddDecimal, [](decimal128 x, decimal128 y) { return x + y; }},
      {"mul", MultiplyDecimal, [](decimal128 x, decimal128 y) { return x * y; }},
      {"div", DivideDecimal, [](decimal128 x, decimal128 y) { return x / y; }},
  };
  for (const Kind& k : kinds) {
    const std::string n = k.name;
    benchmark::RegisterBenchmark((n + "/kvdec").c_str(), bm_ours, k.ours)->Iterations(kRounds);
    benchmark::RegisterBenchmark((n + "/decimal128").c_str(), bm_decimal128<decltype(k.peer)>, k.peer)
        ->Iterations(kRounds);
    benchmark::RegisterBenchmark((n + "/python").c_str(), bm_python, python[n])->Iterations(kRounds)->UseManualTime();
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const std::string it = "/iterations:" + std::to_string(kRounds);
  for (const Kind& k : kinds) {
    const std::string n = k.name;
    reporter.print_ratio(n + "/kvdec" + it, n + "/decimal128" + it);
    reporter.print_ratio(n + "/kvdec" + it, n + "/python" + it + "/manual_time");
  }
  benchmark::Shutdown();
  return 0;
}

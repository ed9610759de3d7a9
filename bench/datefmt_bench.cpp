// Display formats and date parsing against the C library: shformatDouble with
// the locale's currency mask against snprintf of the same value, shdtParse
// against strptime of the same text.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <string>

#include "kvplat_base.h"
#include "shdt.h"
#include "shformat.h"
#include "shintl.h"

namespace {

const int kCalls = 1000000;
const char kDateTime[] = "12/31/1999 13:30:59";

double value_of(int i) { return (i % 2000 - 1000) * 1234.5678; }

void BM_FormatCurrency(benchmark::State& state) {
  SH_FORMAT fmt[SH_FORMAT_SIZE];
  if (shformatCmplNumericMask(fmt, "[currency]", sizeof fmt) != 0) state.SkipWithError("mask does not compile");
  char out[64];
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(shformatDouble(out, sizeof out - 1, fmt, value_of(i++), 0));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FormatCurrency)->Iterations(kCalls);

void BM_Snprintf(benchmark::State& state) {
  char out[64];
  int i = 0;
  for (auto _ : state) {
    double v = value_of(i++);
    benchmark::DoNotOptimize(snprintf(out, sizeof out, v < 0 ? "($%.2f)" : "$%.2f", v < 0 ? -v : v));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Snprintf)->Iterations(kCalls);

void BM_ParseDate(benchmark::State& state) {
  SH_TIME t;
  for (auto _ : state) benchmark::DoNotOptimize(shdtParse(&t, kDateTime, SHDT_DATETIME));
}
BENCHMARK(BM_ParseDate)->Iterations(kCalls);

void BM_Strptime(benchmark::State& state) {
  struct tm tm;
  for (auto _ : state) benchmark::DoNotOptimize(strptime(kDateTime, "%m/%d/%Y %H:%M:%S", &tm));
}
BENCHMARK(BM_Strptime)->Iterations(kCalls);

}  // namespace

int main(int argc, char** argv) {
  // The platform's state in a directory of its own, with a win.ini of the
  // default international settings.
  char dir[] = "/tmp/datefmt_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("KVROOT", dir, 1);
  kvplat_reset_settings();
  FILE* ini = fopen((std::string(kvplat_windows_dir()) + "/win.ini").c_str(), "wb");
  if (ini) {
    fputs("[intl]\r\niDate=0\r\nsDecimal=.\r\nsThousand=,\r\nsCurrency=$\r\n", ini);
    fclose(ini);
  }
  kvshr_intl();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}

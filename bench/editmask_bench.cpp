// The edit-mask formatter against the C library: KVE_FmtFormatData of
// doubles through "#,##0.00" against snprintf "%.2f" with a grouping loop,
// and of dates through "MM/DD/YYYY" against snprintf "%02d/%02d/%04d"; each
// formatted text is freed, as callers free theirs.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <filesystem>
#include <string>

#include "kvedit.h"
#include "kvplat_base.h"
#include "ratio_reporter.h"
#include "shdt.h"
#include "windows.h"

namespace {

const int kCalls = 1000000;

double value_of(int i) { return (i % 2000 - 1000) * 1234.5678; }

SH_TIME date_of(int i) {
  SH_TIME t = {};
  t.year = (int16_t)(80 + i % 60);
  t.month = (uint8_t)(i % 12);
  t.day = (uint8_t)(1 + i % 28);
  t.hour = SH_NO_TIME;
  return t;
}

// A field of the type and mask on a plain edit window, in its own pool.
struct Field {
  KVSTG_POOL* pool;
  HWND window;
  Field(int type, const char* mask) {
    pool = kvstg_begin(0);
    window = CreateWindowExA(0, "edit", "", WS_POPUP, 0, 0, 200, 20, nullptr, nullptr, nullptr, nullptr);
    KVE_CREATE c = {pool, nullptr, 0, mask, (KVE_DATATYPE)type, nullptr, nullptr, 0, nullptr, 0};
    KVE_Init(window, &c);
    // The field's own procedure frees the field with the window.
    SetWindowLongA(window, GWL_WNDPROC, (LONG)(ULONG_PTR)KVE_SuperEditWndProc);
  }
  ~Field() {
    DestroyWindow(window);
    kvstg_end(pool);
  }
};

void BM_FormatNumber(benchmark::State& state) {
  Field f(KVE_NUMBER, "#,##0.00");
  int i = 0;
  for (auto _ : state) {
    double v = value_of(i++);
    KVE_FORMATTED* r = KVE_FmtFormatData(f.window, &v);
    benchmark::DoNotOptimize(r);
    kvstg_fee(f.pool, r);
  }
}
BENCHMARK(BM_FormatNumber)->Iterations(kCalls);

// "%.2f" and thousands separators put in by a loop.
void BM_SnprintfNumber(benchmark::State& state) {
  char digits[64], out[96];
  int i = 0;
  for (auto _ : state) {
    double v = value_of(i++);
    int n = snprintf(digits, sizeof digits, "%.2f", v < 0 ? -v : v);
    int integer = n - 3, o = 0;
    if (v < 0) out[o++] = '-';
    for (int k = 0; k < integer; ++k) {
      if (k && (integer - k) % 3 == 0) out[o++] = ',';
      out[o++] = digits[k];
    }
    memcpy(out + o, digits + integer, 4);
    char* copy = (char*)malloc((size_t)o + 4);
    memcpy(copy, out, (size_t)o + 4);
    benchmark::DoNotOptimize(copy);
    free(copy);
  }
}
BENCHMARK(BM_SnprintfNumber)->Iterations(kCalls);

void BM_FormatDate(benchmark::State& state) {
  Field f(KVE_DATE, "MM/DD/YYYY");
  int i = 0;
  for (auto _ : state) {
    SH_TIME t = date_of(i++);
    KVE_FORMATTED* r = KVE_FmtFormatData(f.window, &t);
    benchmark::DoNotOptimize(r);
    kvstg_fee(f.pool, r);
  }
}
BENCHMARK(BM_FormatDate)->Iterations(kCalls);

void BM_SnprintfDate(benchmark::State& state) {
  char out[32];
  int i = 0;
  for (auto _ : state) {
    SH_TIME t = date_of(i++);
    int n = snprintf(out, sizeof out, "%02d/%02d/%04d", t.month + 1, t.day, t.year + 1900);
    char* copy = (char*)malloc((size_t)n + 1);
    memcpy(copy, out, (size_t)n + 1);
    benchmark::DoNotOptimize(copy);
    free(copy);
  }
}
BENCHMARK(BM_SnprintfDate)->Iterations(kCalls);

}  // namespace

int main(int argc, char** argv) {
  // The platform's state in a directory of its own, with the default
  // international settings.
  char dir[] = "/tmp/editmask_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  setenv("KVROOT", dir, 1);
  kvplat_reset_settings();
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_FormatNumber/iterations:1000000", "BM_SnprintfNumber/iterations:1000000");
  reporter.print_ratio("BM_FormatDate/iterations:1000000", "BM_SnprintfDate/iterations:1000000");
  benchmark::Shutdown();
  std::filesystem::remove_all(dir);
  return 0;
}

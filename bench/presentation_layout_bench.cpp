// The paged layout of 100,000 rows at a printer's information context (A4
// at 300 dots per inch, a group header every 50 rows), against the same
// layout of 1,000 rows run 100 times (the same rows laid out in all) and
// against the screen's layout of the 100,000 rows, which builds no page
// table. Goals: the per-row cost at 100,000 rows within 1.3 times that at
// 1,000 (the page table grows in constant time per page), and at most 1.5
// times the unpaged layout. The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>

#include <memory>

#include "engine_bench.h"
#include "kvstg.h"
#include "present/api/rzlayout.h"
#include "rows/api/rzrow.h"
#include "rows/api/rzrowstore.h"
#include "core/api/rzcompile.h"
#include "core/api/rzwindow.h"

namespace {

const char kSource[] =
    "release 7;\n"
    "rowscriber(units=2 processing=0)\n"
    "header(height=500)\n"
    "summary(height=0)\n"
    "footer(height=300)\n"
    "detail(height=250)\n"
    "table(column=(type=number name=n dbname=\"n\"))\n"
    "group(level=1 header.height=200 trailer.height=100 by=(\"n\"))\n";

constexpr int32_t kGroupRows = 50;

// A compiled control with its rows and group breaks, drawing for the
// printer (or for the screen).
struct Document {
  RZ_INSTANCE* in = nullptr;
  HDC ic = nullptr;

  Document(int32_t rows, bool printer) {
    char error[RZ_COMPILE_ERROR_SIZE] = "";
    in = static_cast<RZ_INSTANCE*>(rzCompile(kSource, error, nullptr, 0));
    if (!in) {
      fprintf(stderr, "compile: %s\n", error);
      return;
    }
    RZ_ROW_STORE* s = in->row_store;
    for (int32_t r = 0; r < rows; ++r) rzBufferRowAppend(s, in->pool, nullptr, RZ_PRIMARY);
    for (int32_t r = 0; r < rows; r += kGroupRows) {
      auto* open = static_cast<RZ_GROUP_BREAK*>(kvstg_alc(in->pool, sizeof(RZ_GROUP_BREAK), nullptr));
      *open = RZ_GROUP_BREAK{in->groups, 0, nullptr, 0};
      level(r)->groupBreak = open;
      const int32_t last = r + kGroupRows - 1 < rows ? r + kGroupRows - 1 : rows - 1;
      if (last == r) {
        open->trailer = in->groups;
        continue;
      }
      auto* close = static_cast<RZ_GROUP_BREAK*>(kvstg_alc(in->pool, sizeof(RZ_GROUP_BREAK), nullptr));
      *close = RZ_GROUP_BREAK{nullptr, 0, in->groups, 0};
      level(last)->groupBreak = close;
    }
    if (!printer) return;
    ic = CreateICA("WINSPOOL", "KV PDF", nullptr, nullptr);
    if (!ic) {
      fprintf(stderr, "no printer information context\n");
      return;
    }
    in->device_dpi_x = static_cast<int16_t>(GetDeviceCaps(ic, LOGPIXELSX));
    in->device_dpi_y = static_cast<int16_t>(GetDeviceCaps(ic, LOGPIXELSY));
    in->page_height = GetDeviceCaps(ic, VERTRES);
    in->state1 |= RZ_SF1_PRINTER_DC;
  }
  ~Document() {
    if (ic) DeleteDC(ic);
    if (in) rzFree(in);
  }
  RZ_ROW_LEVEL* level(int32_t row) {
    RZ_ROW_STORE* s = in->row_store;
    return rzRowTrailer(s->primaryRows[row])->levels[s->levelIndex];
  }
  bool ready(bool printer) const { return in && (!printer || ic); }
};

// Lays the document out repeat times per iteration.
void run(benchmark::State& state, int32_t rows, int32_t repeat, bool printer) {
  Document d(rows, printer);
  if (!d.ready(printer)) {
    state.SkipWithError("no document");
    return;
  }
  for (auto _ : state)
    for (int32_t i = 0; i < repeat; ++i) benchmark::DoNotOptimize(rzLayout(d.in, d.ic));
  state.SetItemsProcessed(state.iterations() * rows * repeat);
  state.counters["pages"] = d.in->page_last + 1;
}

void paged_100000_rows(benchmark::State& state) { run(state, 100000, 1, true); }
void paged_1000_rows_100_times(benchmark::State& state) { run(state, 1000, 100, true); }
void unpaged_100000_rows(benchmark::State& state) { run(state, 100000, 1, false); }

BENCHMARK(paged_100000_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(paged_1000_rows_100_times)->Unit(benchmark::kMillisecond);
BENCHMARK(unpaged_100000_rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv,
                               {{"paged_100000_rows", "paged_1000_rows_100_times"},
                                {"paged_100000_rows", "unpaged_100000_rows"}});
}

// The runtime's own list view against the platform's list box and the C
// library's qsort: 100,000 appends of a text with an application value by
// LVM_INSERTITEMA against LB_ADDSTRING, both through SendMessageA; and the
// sort of those items by their application values (LVM_SORTITEMS) against
// qsort of 100,000 records of the list's item size with the same
// comparison, both from the same shuffled values.
#include <benchmark/benchmark.h>

#include <vector>

#include "commctrl.h"
#include "controls/api/kvlistview.h"
#include "views_peers.h"
#include "windows.h"

namespace {

void fill(HWND list, const std::vector<LPARAM>& values) {
  LVITEMA it = {};
  it.mask = LVIF_TEXT | LVIF_PARAM;
  it.pszText = (LPSTR)kText;
  for (int i = 0; i < kItems; ++i) {
    it.iItem = i;
    it.lParam = values[i];
    SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&it);
  }
}

void BM_ListViewAppend(benchmark::State& state) {
  const std::vector<LPARAM> values = shuffled();
  for (auto _ : state) {
    state.PauseTiming();
    HWND list = make(KV_LISTVIEW_CLASS, LVS_REPORT);
    state.ResumeTiming();
    fill(list, values);
    state.PauseTiming();
    benchmark::DoNotOptimize(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    DestroyWindow(list);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListViewAppend)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ListBoxAdd)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_ListViewSort(benchmark::State& state) {
  const std::vector<LPARAM> values = shuffled();
  for (auto _ : state) {
    state.PauseTiming();
    HWND list = make(KV_LISTVIEW_CLASS, LVS_REPORT);
    fill(list, values);
    state.ResumeTiming();
    benchmark::DoNotOptimize(SendMessageA(list, LVM_SORTITEMS, 0, (LPARAM)by_value));
    state.PauseTiming();
    DestroyWindow(list);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListViewSort)->Iterations(5)->Unit(benchmark::kMillisecond);

// A record of the list's item size: the item record, its position and its
// three rectangles, and a flag.
struct Record {
  LVITEMA item;
  POINT pos;
  RECT rects[3];
  int flag;
};

BENCHMARK_TEMPLATE(BM_QsortRecords, Record)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_views_benchmarks(argc, argv,
                              {{"BM_ListViewAppend/iterations:5", "BM_ListBoxAdd/iterations:5"},
                               {"BM_ListViewSort/iterations:5", "BM_QsortRecords<Record>/iterations:5"}});
}

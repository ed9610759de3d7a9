// The runtime's own list view against the platform's list box and the C
// library's qsort: 100,000 appends of a text with an application value by
// LVM_INSERTITEMA against LB_ADDSTRING, both through SendMessageA; and the
// sort of those items by their application values (LVM_SORTITEMS) against
// qsort of 100,000 records of the list's item size with the same
// comparison, both from the same shuffled values.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "commctrl.h"
#include "kvlistview.h"
#include "libhooks.h"
#include "ratio_reporter.h"
#include "windows.h"

namespace {

const int kItems = 100000;
const char kText[] = "Item text";

HWND g_parent = nullptr;

HWND make(const char* cls, DWORD style) {
  return CreateWindowExA(0, cls, nullptr, WS_CHILD | style, 0, 0, 300, 200, g_parent, (HMENU)1, nullptr, nullptr);
}

// The same shuffled values for both sorts.
std::vector<LPARAM> shuffled() {
  std::vector<LPARAM> v(kItems);
  unsigned seed = 12345;
  for (int i = 0; i < kItems; ++i) v[i] = i;
  for (int i = kItems - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(v[i], v[(seed >> 8) % (unsigned)(i + 1)]);
  }
  return v;
}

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

void BM_ListBoxAdd(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    HWND box = make("listbox", LBS_HASSTRINGS);
    state.ResumeTiming();
    for (int i = 0; i < kItems; ++i) SendMessageA(box, LB_ADDSTRING, 0, (LPARAM)kText);
    state.PauseTiming();
    benchmark::DoNotOptimize(SendMessageA(box, LB_GETCOUNT, 0, 0));
    DestroyWindow(box);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ListBoxAdd)->Iterations(5)->Unit(benchmark::kMillisecond);

int CALLBACK by_value(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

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

int compare_records(const void* a, const void* b) {
  return by_value(((const Record*)a)->item.lParam, ((const Record*)b)->item.lParam, 0);
}

void BM_Qsort(benchmark::State& state) {
  const std::vector<LPARAM> values = shuffled();
  std::vector<Record> records(kItems);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kItems; ++i) records[i] = Record{{0, i, 0, 0, 0, nullptr, 0, 0, values[i]}, {}, {}, 0};
    state.ResumeTiming();
    qsort(records.data(), records.size(), sizeof(Record), compare_records);
    benchmark::DoNotOptimize(records.data());
  }
}
BENCHMARK(BM_Qsort)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  KVSHR_Initialize(GetModuleHandleA(nullptr));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KvBenchViewsParent";
  RegisterClassA(&wc);
  g_parent = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratio("BM_ListViewAppend/iterations:5", "BM_ListBoxAdd/iterations:5");
  reporter.print_ratio("BM_ListViewSort/iterations:5", "BM_Qsort/iterations:5");
  DestroyWindow(g_parent);
  KVSHR_Terminate(0);
  return 0;
}

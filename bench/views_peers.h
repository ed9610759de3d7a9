// What the view benchmarks share: 100,000 items of one text, the same
// shuffled application values for every sort, windows under one hidden
// parent, and the platform list box filled by LB_ADDSTRING as the peer of
// appending items, qsort of records of an item's size as the peer of sorting.
#pragma once
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include <utility>

#include "shell/api/libhooks.h"
#include "ratio_reporter.h"
#include "windows.h"

inline constexpr int kItems = 100000;
inline constexpr char kText[] = "Item text";

inline HWND& views_parent() {
  static HWND parent = nullptr;
  return parent;
}

inline HWND make(const char* cls, DWORD style) {
  return CreateWindowExA(0, cls, nullptr, WS_CHILD | style, 0, 0, 300, 200, views_parent(), (HMENU)1, nullptr,
                         nullptr);
}

// The same shuffled values for both sorts.
inline std::vector<LPARAM> shuffled() {
  std::vector<LPARAM> v(kItems);
  unsigned seed = 12345;
  for (int i = 0; i < kItems; ++i) v[i] = i;
  for (int i = kItems - 1; i > 0; --i) {
    seed = seed * 1103515245u + 12345u;
    std::swap(v[i], v[(seed >> 8) % (unsigned)(i + 1)]);
  }
  return v;
}

inline void BM_ListBoxAdd(benchmark::State& state) {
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

// The peers' comparison of application values: the same as the views'.
inline int CALLBACK by_value(LPARAM a, LPARAM b, LPARAM) { return a < b ? -1 : a > b ? 1 : 0; }

template <class Record>
int compare_records(const void* a, const void* b) {
  return by_value(((const Record*)a)->item.lParam, ((const Record*)b)->item.lParam, 0);
}

// qsort of 100,000 records (each with an item record in the member item)
// by their application values, from the shuffled values.
template <class Record>
void BM_QsortRecords(benchmark::State& state) {
  const std::vector<LPARAM> values = shuffled();
  std::vector<Record> records(kItems);
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < kItems; ++i) {
      records[i] = Record{};
      records[i].item.lParam = values[i];
    }
    state.ResumeTiming();
    qsort(records.data(), records.size(), sizeof(Record), compare_records<Record>);
    benchmark::DoNotOptimize(records.data());
  }
}

// Runs the benchmarks with the control classes registered and the parent
// made, then prints each pair's ratio (first against second).
inline int run_views_benchmarks(int argc, char** argv, std::vector<std::pair<const char*, const char*>> ratios) {
  benchmark::Initialize(&argc, argv);
  KVSHR_Initialize(GetModuleHandleA(nullptr));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "KvBenchViewsParent";
  RegisterClassA(&wc);
  views_parent() = CreateWindowExA(0, wc.lpszClassName, "", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  for (const auto& r : ratios) reporter.print_ratio(r.first, r.second);
  DestroyWindow(views_parent());
  KVSHR_Terminate(0);
  return 0;
}

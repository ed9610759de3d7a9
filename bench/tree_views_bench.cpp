// The runtime's own tree view against the platform's list box and the C
// library's qsort: 100,000 items (1,000 parents of 100 children each, every
// one appended with TVI_LAST, a text and an application value) by
// TVM_INSERTITEMA against 100,000 LB_ADDSTRING, both through SendMessageA;
// and KVTreeView_SortAllCB of them by their application values against
// qsort of 100,000 records of the tree's item size with the same comparison.
#include "commctrl.h"
#include "controls/api/kvtreeview.h"
#include "views_peers.h"

namespace {

constexpr int kParents = 1000, kChildren = kItems / kParents - 1;

// 1,000 parents, each with 99 children: 100,000 items in all.
void fill(HWND tree, const std::vector<LPARAM>& values) {
  TVINSERTSTRUCTA in = {};
  in.hInsertAfter = TVI_LAST;
  in.item.mask = TVIF_TEXT | TVIF_PARAM;
  in.item.pszText = (LPSTR)kText;
  int n = 0;
  for (int p = 0; p < kParents; ++p) {
    in.hParent = TVI_ROOT;
    in.item.lParam = values[n++];
    const HTREEITEM parent = (HTREEITEM)SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&in);
    in.hParent = parent;
    for (int c = 0; c < kChildren; ++c) {
      in.item.lParam = values[n++];
      SendMessageA(tree, TVM_INSERTITEMA, 0, (LPARAM)&in);
    }
  }
}

void BM_TreeInsert(benchmark::State& state) {
  const std::vector<LPARAM> values = shuffled();
  for (auto _ : state) {
    state.PauseTiming();
    HWND tree = make(KV_TREEVIEW_CLASS, TVS_HASLINES | TVS_HASBUTTONS);
    state.ResumeTiming();
    fill(tree, values);
    state.PauseTiming();
    benchmark::DoNotOptimize(SendMessageA(tree, TVM_GETCOUNT, 0, 0));
    DestroyWindow(tree);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeInsert)->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ListBoxAdd)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_TreeSortAll(benchmark::State& state) {
  const std::vector<LPARAM> values = shuffled();
  for (auto _ : state) {
    state.PauseTiming();
    HWND tree = make(KV_TREEVIEW_CLASS, TVS_HASLINES | TVS_HASBUTTONS);
    fill(tree, values);
    const TVSORTCB sort = {TVI_ROOT, by_value, 0};
    state.ResumeTiming();
    benchmark::DoNotOptimize(KVTreeView_SortAllCB(tree, &sort));
    state.PauseTiming();
    DestroyWindow(tree);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_TreeSortAll)->Iterations(5)->Unit(benchmark::kMillisecond);

// A record of the tree's item size: the item record, its five links, its
// level and its label rectangle.
struct TreeRecord {
  TVITEMA item;
  void* links[5];
  int level;
  RECT label;
};

BENCHMARK_TEMPLATE(BM_QsortRecords, TreeRecord)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  return run_views_benchmarks(argc, argv,
                              {{"BM_TreeInsert/iterations:5", "BM_ListBoxAdd/iterations:5"},
                               {"BM_TreeSortAll/iterations:5", "BM_QsortRecords<TreeRecord>/iterations:5"}});
}

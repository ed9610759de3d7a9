// Painting a business graph at 1600 x 1200: 10 series of 1,000 categories,
// every 50th category labelled, with title, axes and legend, as a column
// graph and as a line graph with markers, laid out again after a change
// (BGR_UpdateGraph), against matplotlib drawing the same bars, lines,
// markers, labels and legend with Agg, antialiasing off, in a python3 child
// (bar or plot + canvas.draw() timed inside); and an unchanged graph shown
// again (BGR_ShowGraph), against one BitBlt of the same bitmap. The ratio
// of 1,000 to 100 categories is per graph: per category it is a tenth.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "dib_canvas.h"
#include "engine_bench.h"
#include "graph/api/bgrexports.h"
#include "graph/api/bgrgraph.h"
#include "peer_script.h"

namespace {

const int32_t kWidth = 1600, kHeight = 1200, kSeries = 10;
std::string g_dir;

// A column (6) or line (11) graph of the given categories, the line's
// series marked by their symbols.
BgrGraph* make_graph(KVSTG_POOL* pool, int32_t type, int32_t categories) {
  BgrGraph* g = BGR_CreateGraph(nullptr, pool, nullptr, kWidth, kHeight);
  BGR_SetGraphType(g, type);
  BGR_SetCategorySort(g, 0);
  BGR_SetSeriesSort(g, 0);
  BGR_SetTitle(g, "Sales");
  g->axes[1]->labelEveryN = 50;
  for (int32_t s = 0; s < kSeries; s++) {
    BgrSeries* series = g->SeriesAt(g->CreateSeries(("s" + std::to_string(s)).c_str(), 0));
    if (type == 11) {
      series->SetSymbol(0);
      series->SetSymbol(s + 1);
    }
    for (int32_t c = 1; c <= categories; c++)
      series->SetItemText(c, ("c" + std::to_string(c)).c_str(), (c * 7 + s * 13) % 100);
  }
  return g;
}

void graph_update(benchmark::State& state) {
  KVSTG_POOL* pool = kvstg_begin(0);
  BgrGraph* g = make_graph(pool, (int32_t)state.range(1), (int32_t)state.range(0));
  DibCanvas canvas(kWidth, kHeight);
  // Timed by the process CPU clock, as the peer times itself.
  for (auto _ : state) {
    const double t0 = cpu_seconds();
    BGR_SetElevation(g, 20);  // a change: the next update lays out again
    BGR_UpdateGraph(g, canvas.dc);
    state.SetIterationTime(cpu_seconds() - t0);
  }
  BGR_DestroyGraph(g);
  kvstg_end(pool);
}
BENCHMARK(graph_update)
    ->Args({100, 6})
    ->Args({1000, 6})
    ->Args({100, 11})
    ->Args({1000, 11})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void matplotlib_graph(benchmark::State& state) {
  const std::string script = python_peer_script(
      "try:\n  import matplotlib\nexcept ImportError:\n"
      "  print('matplotlib is not installed (tools/setup.sh installs python3-matplotlib)')\n  sys.exit(1)\n"
      "matplotlib.use('Agg')\nimport matplotlib.pyplot as plt\n"
      "for k in ('patch.antialiased', 'lines.antialiased', 'text.antialiased'): matplotlib.rcParams[k] = False\n"
      "MARKERS = 's^vodDxP*+ph8'\n"
      "def run(n):\n"
      "  fig = plt.figure(figsize=(16, 12), dpi=100)\n"
      "  ax = fig.add_subplot(1, 1, 1)\n"
      "  xs = list(range(1, n + 1))\n"
      "  w = 0.8 / 10\n"
      "  for s in range(10):\n"
      "    ys = [(c * 7 + s * 13) % 100 for c in xs]\n"
      "    if " + std::string(state.range(1) == 6 ? "True" : "False") + ":\n"
      "      ax.bar([c + s * w for c in xs], ys, w, label='s%d' % s)\n"
      "    else:\n"
      "      ax.plot(xs, ys, marker=MARKERS[s], label='s%d' % s)\n"
      "  ax.set_xticks(xs[::50])\n"
      "  ax.set_xticklabels(['c%d' % c for c in xs[::50]])\n"
      "  ax.set_title('Sales')\n"
      "  ax.legend(loc='lower center', ncol=10)\n"
      "  fig.canvas.draw()\n"
      "  plt.close(fig)\n"
      "  return str(n)\n",
      "'%.9f ' % best + result");
  for (auto _ : state) {
    std::string line;
    if (!run_peer_script("/usr/bin/python3", g_dir + "/peer.py", script, (int)state.range(0), 3, &line)) {
      state.SkipWithError(line.c_str());
      break;
    }
    state.SetIterationTime(atof(line.c_str()));
  }
}
BENCHMARK(matplotlib_graph)->Args({1000, 6})->Args({1000, 11})->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void graph_show_unchanged(benchmark::State& state) {
  KVSTG_POOL* pool = kvstg_begin(0);
  BgrGraph* g = make_graph(pool, 11, 1000);
  DibCanvas canvas(kWidth, kHeight);
  BGR_ShowGraph(g, canvas.dc, 0, 0, kWidth, kHeight);
  for (auto _ : state) BGR_ShowGraph(g, canvas.dc, 0, 0, kWidth, kHeight);
  BGR_DestroyGraph(g);
  kvstg_end(pool);
}
BENCHMARK(graph_show_unchanged)->Unit(benchmark::kMicrosecond);

void bitblt_same_bitmap(benchmark::State& state) {
  DibCanvas canvas(kWidth, kHeight);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
  ReleaseDC(nullptr, screen);
  for (auto _ : state) {
    HDC memory = CreateCompatibleDC(canvas.dc);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(canvas.dc, 0, 0, kWidth, kHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  DeleteObject(bitmap);
}
BENCHMARK(bitblt_same_bitmap)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/graph_paint_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  const int result = run_engine_benchmarks(argc, argv,
                                           {{"graph_update/1000/6/manual_time", "matplotlib_graph/1000/6/iterations:3/manual_time"},
                                            {"graph_update/1000/11/manual_time", "matplotlib_graph/1000/11/iterations:3/manual_time"},
                                            {"graph_update/1000/6/manual_time", "graph_update/100/6/manual_time"},
                                            {"graph_update/1000/11/manual_time", "graph_update/100/11/manual_time"},
                                            {"graph_show_unchanged", "bitblt_same_bitmap"}});
  std::filesystem::remove_all(dir);
  return result;
}

// Scrolling a control's window: 2,000 line-down steps of a 40-row window
// over 10,000 rows, each moving the pixels with ScrollDC and painting only
// the strip uncovered, against the same steps made by invalidating and
// repainting the whole window, in the same run. Goal: at most 0.35 times
// the full repaints (the ratio is printed at the end).
#include <benchmark/benchmark.h>

#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "present/api/rzcontrol.h"
#include "present/api/rzpresent.h"
#include "present/api/rzscroll.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

constexpr int kRows = 10000, kShown = 40, kSteps = 2000;
constexpr int kHeader = 20, kRow = 18, kWidth = 640;

const char kFont[] = " font.face=\"MS Gothic\" font.charset=\"128\" font.height=\"-9\" background.mode=\"1\" color=\"0\"";

std::string source() {
  std::string data = "data(";
  for (int r = 0; r < kRows; ++r)
    data += (r ? ", \"name" : "\"name") + std::to_string(r) + "\", " + std::to_string(r * 7) + ", 2001-0" +
            std::to_string(1 + r % 9) + "-1" + std::to_string(r % 10);
  std::string objects;
  for (int c = 0; c < 6; ++c) {
    const int id = 1 + c % 3;
    const char* format = id == 1 ? "[general]" : id == 2 ? "#,##0" : "yyyy/mm/dd";
    objects += "column(band=detail id=" + std::to_string(id) + " x=\"" + std::to_string(4 + c * 100) +
               "\" y=\"1\" width=\"96\" height=\"16\" format=\"" + format + "\"" + kFont + ")\r\n";
  }
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=" + std::to_string(kHeader) +
         " color=\"12632256\")\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=" + std::to_string(kRow) +
         " color=\"16777215\")\r\ntable(column=(type=char(20) name=a dbname=\"a\") column=(type=number name=n "
         "dbname=\"n\") column=(type=date name=d dbname=\"d\"))\r\n" +
         objects + "line(band=detail x1=\"0\" y1=\"17\" x2=\"600\" y2=\"17\" pen.style=\"0\" pen.width=\"1\" "
                   "pen.color=\"8421504\" background.mode=\"1\")\r\n" + data + ")\r\n";
}

// The control in a visible window of 40 rows under its header.
struct Window {
  RZ_INSTANCE* in = nullptr;
  HWND window = nullptr;
  Window() {
    const std::string text = source();
    in = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), nullptr, nullptr, 0));
    if (!in) return;
    window = rzCreateWindow(nullptr, "bench", WS_POPUP | WS_VISIBLE | WS_VSCROLL, 0, 0, kWidth,
                            kHeader + 1 + kShown * kRow, nullptr, nullptr, nullptr, in);
    if (!window) return;
    RECT client{};
    GetClientRect(window, &client);
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
    UpdateWindow(window);
  }
  ~Window() {
    if (window) DestroyWindow(window);
  }
  bool ready() const { return window && in->row_store && in->row_store->primaryCount == kRows && in->vscroll_max > 0; }
  void to_top() {
    SendMessageA(window, WM_VSCROLL, SB_TOP, 0);
    InvalidateRect(window, nullptr, TRUE);
    UpdateWindow(window);
  }
};

// The steps from the top of the rows, timed; the position reached is
// reported so that both sides can be seen to scroll alike.
template <typename Step>
void run_steps(benchmark::State& state, Step step) {
  Window w;
  if (!w.ready()) {
    state.SkipWithError("the control did not compile with its rows");
    return;
  }
  for (auto _ : state) {
    state.PauseTiming();
    w.to_top();
    state.ResumeTiming();
    for (int i = 0; i < kSteps; ++i) step(w);
  }
  state.counters["position"] = w.in->vscroll[0];
}

void BM_ScrollDC(benchmark::State& state) {
  run_steps(state, [](Window& w) {
    SendMessageA(w.window, WM_VSCROLL, SB_LINEDOWN, 0);
    UpdateWindow(w.window);
  });
}

void BM_FullRepaint(benchmark::State& state) {
  run_steps(state, [](Window& w) {
    w.in->vscroll[0] += w.in->vline_step;
    rzVisibleRowsCompute(w.in);
    InvalidateRect(w.window, nullptr, TRUE);
    UpdateWindow(w.window);
  });
}

BENCHMARK(BM_ScrollDC)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return run_engine_benchmarks(argc, argv, {{"BM_ScrollDC/iterations:1", "BM_FullRepaint/iterations:1"}}); }

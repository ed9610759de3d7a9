// The HTML table of 10,000 rows by 6 columns written by rzGenerateHTMLTable
// with its style sheet (the table's generatecss) against a python3 child
// joining the same display texts into a table with html.escape (its
// start-up and its reading of the texts not timed; its best run of three
// reported as manual time). Goal: at most its time. And the HTML form of
// 1,000 rows against ten of 100. The ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "kvstg.h"
#include "peer_script.h"
#include "rows/api/rzitem.h"
#include "rows/api/rzrowstore.h"
#include "rows/api/rzsaveas.h"

namespace {

constexpr int32_t kRows = 10000;
constexpr int16_t kColumns = 6;
std::string g_dir;

// Row i's texts: markup characters and double-byte texts among plain ones.
std::string item_text(int32_t i, int16_t c) {
  static const char* const kWords[] = {"plain", "a<b>&c", "\"quoted\"", "\x95\x5C\x83\x5C", "x & y", "tail"};
  return std::string(kWords[(i + c) % 6]) + std::to_string(i * 7 + c);
}

struct Table {
  RZ_INSTANCE* instance;
  Table() {
    std::string columns, objects;
    for (int c = 1; c <= kColumns; ++c) {
      const std::string n = std::to_string(c);
      columns += " column=(type=char(40) name=c" + n + " dbname=\"c" + n + "\")";
      objects += "column(band=detail id=" + n + " name=c" + n + " x=\"" + std::to_string(c * 70) +
                 "\" y=\"2\" height=\"18\" width=\"60\")\r\n";
    }
    const std::string source = "release 7;\r\nrowscriber(units=1 processing=0)\r\ndetail(height=20)\r\ntable(" +
                               columns + ")\r\n" + objects + "htmltable(generatecss=\"yes\")\r\n";
    instance = rzCompile(source.c_str(), nullptr, nullptr, 0);
    instance->state2 |= RZ_SF2_NO_USER_INTERFACE;
    for (int32_t i = 0; i < kRows; ++i)
      for (int16_t c = 1; c <= kColumns; ++c) {
        const std::string text = item_text(i, c);
        rzLoadItem(instance->row_store, instance->pool, instance->sub, i, c,
                   rzItemValueCopy(instance->pool, instance->sub, instance->row_store->column[c].type, text.c_str()));
      }
  }
};

Table& table() {
  static Table* t = new Table;
  return *t;
}

void engine_html_table(benchmark::State& state) {
  RZ_INSTANCE* in = table().instance;
  size_t bytes = 0;
  for (auto _ : state) {
    char* head = nullptr;
    char* body = nullptr;
    uint32_t head_length = 0, head_capacity = 0, body_length = 0, body_capacity = 0;
    if (rzGenerateHTMLTable(in, 1, 1, in->pool, in->sub, &head, &head_length, &head_capacity, &body, &body_length,
                            &body_capacity) != 0)
      state.SkipWithError("no table");
    bytes = body_length;
    kvstg_fee(in->pool, head);
    kvstg_fee(in->pool, body);
  }
  state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(engine_html_table)->Unit(benchmark::kMillisecond);

// The form of the table's rows 1 to 1,000 against ten forms of 100 rows
// each: the same rows, in pages of two sizes. Goal: the cost of a row at
// 1,000 rows a page within 1.2 times its cost at 100.
HWND form_window() {
  static HWND window =
      rzCreateWindow(nullptr, "bench", 0, 0, 0, 400, 300, nullptr, nullptr, nullptr, table().instance);
  return window;
}

void form_rows(benchmark::State& state, int32_t page) {
  HWND window = form_window();
  for (auto _ : state)
    for (int32_t first = 1; first <= 1000; first += page) {
      char* syntax = nullptr;
      char* style = nullptr;
      if (rzGenerateHTMLForm(window, &syntax, &style, "form.cgi", first, first + page - 1, 0, 0, 0) != 0)
        state.SkipWithError("no form");
      rzStgFree(window, syntax);
      rzStgFree(window, style);
    }
}
void engine_form_1000_rows(benchmark::State& state) { form_rows(state, 1000); }
void engine_form_100_rows(benchmark::State& state) { form_rows(state, 100); }
BENCHMARK(engine_form_1000_rows)->Unit(benchmark::kMillisecond);
BENCHMARK(engine_form_100_rows)->Unit(benchmark::kMillisecond);

void python_html_table(benchmark::State& state) {
  const std::string texts = g_dir + "/texts.txt";
  if (FILE* f = fopen(texts.c_str(), "wb")) {
    for (int32_t i = 0; i < kRows; ++i)
      for (int16_t c = 1; c <= kColumns; ++c) fprintf(f, "%s%c", item_text(i, c).c_str(), c == kColumns ? '\n' : '\t');
    fclose(f);
  }
  const std::string script = python_peer_script(
      "import html\n"
      "rows = [l.rstrip('\\n').split('\\t') for l in open('" + texts + "', encoding='cp932')]\n"
      "def run(n):\n"
      "  out = '<TABLE BORDER>\\r\\n<TR>' + ''.join('<TH>c%d</TH>' % c for c in range(1, 7)) + '</TR>' + ''.join('<TR>' + ''.join('<TD>' + html.escape(t) + '</TD>' for t in r)"
      " + '</TR>' for r in rows) + '</TABLE>\\r\\n'\n"
      "  return str(len(out.encode('cp932')))\n",
      "'%.9f ' % best + result");
  for (auto _ : state) {
    std::string line;
    if (!run_peer_script("python3", g_dir + "/peer.py", script, kRows, 3, &line)) {
      state.SkipWithError(line.c_str());
      break;
    }
    state.SetIterationTime(atof(line.c_str()));
    state.counters["bytes"] = atof(line.c_str() + line.find(' ') + 1);
  }
}
BENCHMARK(python_html_table)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/html_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  const int result =
      run_engine_benchmarks(argc, argv, {{"engine_html_table", "python_html_table/iterations:3/manual_time"},
                                         {"engine_form_1000_rows", "engine_form_100_rows"}});
  std::filesystem::remove_all(dir);
  return result;
}

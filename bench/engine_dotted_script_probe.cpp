// The library of the dotted data benchmark's script form, called by its
// program's scripts (external functions). kv_dd_syntax gives the control's
// source (the four columns of the item benchmarks: number, long,
// decimal(2), text) and kv_dd_rows the rows its script imports, the values
// the item benchmarks' rows hold. The script times its own reads of
// ctl.Object.Data.Primary into a variable and its assignments of that
// variable back, and hands each time to kv_dd_script; kv_dd_items then
// checks that the control still holds the rows (an assignment of what was
// read changes nothing), times the item functions reading and writing
// every item of the same control, and prints the best times and their
// ratios (goal: at most 1.5 times each).
#include <stdint.h>
#include <stdio.h>

#include <string>

#include "app_probe.h"
#include "items_rows.h"

namespace {

constexpr int kRuns = 3;
int32_t g_rows = 0;
std::string g_text;
// The best times of the script's reads and writes.
double g_script[2] = {-1, -1};

// What read_items answers for the rows kv_dd_rows gives: each row's
// number, long and decimal, and the first digit of its text.
double rows_sum(int32_t rows) {
  double sum = 0;
  for (int32_t i = 0; i < rows; ++i) sum += i * 0.5 + i + (i % 1000 + 0.25) + std::to_string(i)[0];
  return sum;
}

void report(const char* what, double best) {
  printf("%-14s %d rows of 4 items: best of %d runs %.3f s\n", what, g_rows, kRuns, best);
}

}  // namespace

KV_PROBE_EXPORT const char* kv_dd_syntax() {
  return "release 7;\nrowscriber(units=1 processing=0)\nheader(height=0)\nsummary(height=0)\nfooter(height=0)\n"
         "detail(height=20)\ntable(column=(type=number name=n dbname=\"n\") column=(type=long name=l dbname=\"l\") "
         "column=(type=decimal(2) name=d dbname=\"d\") column=(type=char(20) name=t dbname=\"t\")\n"
         " retrieve=\"SELECT n, l, d, t FROM items\")\n"
         "column(band=detail id=1 name=n x=\"0\" y=\"0\" height=\"20\" width=\"60\")\n"
         "column(band=detail id=2 name=l x=\"70\" y=\"0\" height=\"20\" width=\"60\")\n"
         "column(band=detail id=3 name=d x=\"140\" y=\"0\" height=\"20\" width=\"60\")\n"
         "column(band=detail id=4 name=t x=\"210\" y=\"0\" height=\"20\" width=\"100\")\n";
}

// The rows as the text ImportString reads: tab between the items, CR LF
// after each row.
KV_PROBE_EXPORT const char* kv_dd_rows(int32_t rows) {
  g_rows = rows;
  g_text.clear();
  for (int32_t i = 0; i < rows; ++i) {
    char line[96];
    snprintf(line, sizeof line, "%.1f\t%d\t%d.25\ttext %d\r\n", i * 0.5, i, i % 1000, i);
    g_text += line;
  }
  return g_text.c_str();
}

KV_PROBE_EXPORT int32_t kv_dd_micros() { return probe_micros(); }

// One timed run of the script's read (kind 0) or assignment (kind 1).
KV_PROBE_EXPORT int32_t kv_dd_script(int32_t kind, int32_t micros) {
  if (kind < 0 || kind > 1) return 1;
  const double seconds = micros * 1e-6;
  if (g_script[kind] < 0 || seconds < g_script[kind]) g_script[kind] = seconds;
  return 0;
}

// The check and the item functions' runs over the control's window (its
// row count as the script reads it); 0 when the control holds its rows
// after the script's runs and every read of the
// item functions read them.
KV_PROBE_EXPORT int32_t kv_dd_items(uint32_t window_word, int32_t row_count) {
  HWND window = reinterpret_cast<HWND>(static_cast<uintptr_t>(window_word));
  const double want = rows_sum(g_rows);
  if (g_rows <= 0 || g_script[0] < 0 || g_script[1] < 0) {
    printf("FAIL: the script's runs did not all report\n");
    return 1;
  }
  if (row_count != g_rows || read_items(window, g_rows) != want) {
    printf("FAIL: after the script's runs the control holds %d rows reading %.2f, not %d reading %.2f\n",
           row_count, read_items(window, g_rows), g_rows, want);
    return 1;
  }
  double best[2] = {-1, -1};
  for (int r = 0; r < kRuns; ++r) {
    const double start = probe_cpu_seconds();
    const double sum = read_items(window, g_rows);
    const double seconds = probe_cpu_seconds() - start;
    if (sum != want) {
      printf("FAIL: the item functions read %.2f, not %.2f\n", sum, want);
      return 1;
    }
    if (best[0] < 0 || seconds < best[0]) best[0] = seconds;
  }
  for (int r = 0; r < kRuns; ++r) {
    const double start = probe_cpu_seconds();
    write_items(window, g_rows, r + 1);
    const double seconds = probe_cpu_seconds() - start;
    if (best[1] < 0 || seconds < best[1]) best[1] = seconds;
  }
  report("script read", g_script[0]);
  report("items read", best[0]);
  report("script write", g_script[1]);
  report("items write", best[1]);
  printf("ratio script read / items read   = %.3f (goal <= 1.5)\n", g_script[0] / best[0]);
  printf("ratio script write / items write = %.3f (goal <= 1.5)\n", g_script[1] / best[1]);
  return 0;
}

// Printing: a job of 100 pages of text and rules written to a PDF through
// the "KV PDF" printer (each page recorded as an enhanced metafile, then
// played into cairo as vectors), against cairo drawing the same pages with
// the same face straight into a PDF surface; and 10,000 drawing calls
// recorded into an enhanced metafile and played onto a DIB, against the
// same calls drawn on that DIB directly.
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cairo_gothic.h"
#include "dib_canvas.h"
#include "ratio_reporter.h"
#include "windows.h"
#include "winspool.h"

namespace {

constexpr int kPages = 100, kLines = 40, kDpi = 300;
constexpr int kEm = 42;  // 10 points at 300 dpi
constexpr int kLeft = 150, kTop = 150, kPitch = 75, kRuleWidth = 2000;
// 印刷の速さ (the speed of printing) and a Latin text, then the numbers.
const char kText[] = "\210\363\215\374\202\314\221\254\202\263 printing speed, line ";
const char kUtf8Text[] = "印刷の速さ printing speed, line ";
const char kMsGothic[] = "\202l\202r \203S\203V\203b\203N";

std::string g_dir;

std::string line_of(const char* text, int page, int line) {
  return text + std::to_string(line) + " of page " + std::to_string(page);
}

// One page on a printer DC: a heading rule, then lines of text each under a rule.
void page_on_dc(HDC dc, int page) {
  for (int i = 0; i < kLines; ++i) {
    int y = kTop + i * kPitch;
    MoveToEx(dc, kLeft, y, nullptr);
    LineTo(dc, kLeft + kRuleWidth, y);
    std::string s = line_of(kText, page, i);
    TextOutA(dc, kLeft, y + 10, s.c_str(), (int)s.size());
  }
}

void BM_PrintPdfThroughTheLayer(benchmark::State& state) {
  std::string out = g_dir + "/layer.pdf";
  HDC dc = CreateDCA("WINSPOOL", "KV PDF", "FILE:", nullptr);
  if (!dc) {
    state.SkipWithError("no printer");
    return;
  }
  HFONT font = CreateFontA(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, kMsGothic);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  for (auto _ : state) {
    DOCINFOA di{sizeof di, "bench", out.c_str(), nullptr, 0};
    if (StartDocA(dc, &di) <= 0) state.SkipWithError("no job");
    for (int p = 1; p <= kPages; ++p) {
      StartPage(dc);
      page_on_dc(dc, p);
      EndPage(dc);
    }
    if (EndDoc(dc) <= 0) state.SkipWithError("no document");
  }
  SelectObject(dc, old_font);
  DeleteObject(font);
  DeleteDC(dc);
}
BENCHMARK(BM_PrintPdfThroughTheLayer)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PrintPdfWithCairo(benchmark::State& state) {
  CairoGothic gothic;
  if (!gothic.font) {
    state.SkipWithError("no face");
    return;
  }
  cairo_font_face_t* ff = gothic.font;
  std::string out = g_dir + "/cairo.pdf";
  for (auto _ : state) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 595.28, 841.89);
    cairo_pdf_surface_set_metadata(pdf, CAIRO_PDF_METADATA_TITLE, "bench");
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / kDpi, 72.0 / kDpi);
    cairo_translate(cr, 50, 50);  // the printer's unprintable border
    cairo_set_font_face(cr, ff);
    cairo_set_font_size(cr, kEm);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int p = 1; p <= kPages; ++p) {
      for (int i = 0; i < kLines; ++i) {
        int y = kTop + i * kPitch;
        cairo_move_to(cr, kLeft, y + 0.5);
        cairo_line_to(cr, kLeft + kRuleWidth, y + 0.5);
        cairo_stroke(cr);
        cairo_move_to(cr, kLeft, y + 10 + kEm * 0.86);
        cairo_show_text(cr, line_of(kUtf8Text, p, i).c_str());
      }
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
}
BENCHMARK(BM_PrintPdfWithCairo)->Unit(benchmark::kMillisecond)->MinTime(2);

constexpr int kCalls = 10000, kSize = 800;

// 10,000 calls: lines, rectangles, ellipses, text, colours and pens.
void calls(HDC dc, HPEN pen, HBRUSH brush) {
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < kCalls / 8; ++i) {
    int x = i * 37 % (kSize - 60), y = i * 53 % (kSize - 40);
    MoveToEx(dc, x, y, nullptr);
    LineTo(dc, x + 50, y + 30);
    Rectangle(dc, x, y, x + 40, y + 20);
    Ellipse(dc, x + 5, y + 5, x + 45, y + 35);
    SetTextColor(dc, RGB(i % 256, 0, 0));
    TextOutA(dc, x, y, "Metafile", 8);
    SelectObject(dc, i % 2 ? pen : GetStockObject(BLACK_PEN));
    PatBlt(dc, x, y, 10, 10, PATCOPY);
  }
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
}

// The DIB both draw on, with the pen and brush of the calls.
struct Target : DibCanvas {
  HPEN pen = CreatePen(PS_SOLID, 3, RGB(0, 0, 200));
  HBRUSH brush = CreateSolidBrush(RGB(0, 160, 0));
  Target() : DibCanvas(kSize, kSize) {}
  ~Target() {
    DeleteObject(pen);
    DeleteObject(brush);
  }
};

void BM_RecordAndPlay10kRecords(benchmark::State& state) {
  Target t;
  RECT frame{0, 0, kSize, kSize};
  for (auto _ : state) {
    HDC rec = CreateEnhMetaFileA(t.dc, nullptr, nullptr, nullptr);
    calls(rec, t.pen, t.brush);
    HENHMETAFILE emf = CloseEnhMetaFile(rec);
    if (!emf || !PlayEnhMetaFile(t.dc, emf, &frame)) state.SkipWithError("no play");
    DeleteEnhMetaFile(emf);
    GdiFlush();
  }
}
BENCHMARK(BM_RecordAndPlay10kRecords)->Unit(benchmark::kMillisecond)->MinTime(1);

void BM_Draw10kCallsDirectly(benchmark::State& state) {
  Target t;
  for (auto _ : state) {
    calls(t.dc, t.pen, t.brush);
    GdiFlush();
  }
}
BENCHMARK(BM_Draw10kCallsDirectly)->Unit(benchmark::kMillisecond)->MinTime(1);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/print_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  setenv("KVROOT", dir, 1);
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratio("BM_PrintPdfThroughTheLayer/min_time:2.000", "BM_PrintPdfWithCairo/min_time:2.000");
  reporter.print_ratio("BM_RecordAndPlay10kRecords/min_time:1.000", "BM_Draw10kCallsDirectly/min_time:1.000");
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return 0;
}

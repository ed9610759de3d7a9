// Printing a control: a report of 10,000 rows (a header with the page
// number, each row's id and name over a rule, a footer) printed by the
// print job into a PDF through the "KV PDF" printer, against cairo drawing
// the same pages (the same texts in the same face at the layout's
// positions, the same rules) straight into a PDF surface with a FreeType
// face. Goal: at most twice the cairo peer (the ratio is printed at the
// end).
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <ft2build.h>
#include <stdlib.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <string>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "gothic_file.h"
#include "kvrzentries.h"
#include "present/api/rzprint.h"
#include "windows.h"
#include "winspool.h"

namespace {

constexpr int kRows = 10000;
// Screen pixels of the report; the printer draws them at 300 / 96.
constexpr int kHeader = 24, kFooter = 24, kRow = 20, kFontPx = 10;
constexpr double kScale = 300.0 / 96.0;
// The printer's sheet: A4 at 300 dpi with its 50-pixel unprintable border.
constexpr int kBorder = 50, kPrintableHeight = 3408;

std::string g_dir;

const char kFont[] = " font.face=\"MS Gothic\" font.charset=\"128\" font.height=\"-10\" background.mode=\"1\" color=\"0\"";

std::string source() {
  std::string data = "data(";
  for (int r = 0; r < kRows; ++r)
    data += (r ? ", " : "") + std::to_string(r + 1) + ", \"name " + std::to_string(r + 1) + "\"";
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=" + std::to_string(kHeader) +
         ")\r\nsummary(height=0)\r\nfooter(height=" + std::to_string(kFooter) + ")\r\ndetail(height=" +
         std::to_string(kRow) +
         ")\r\ntable(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"name\"))\r\n"
         "compute(band=header name=pg x=\"10\" y=\"4\" width=\"200\" height=\"16\" expression=\"'page ' + page()\"" +
         std::string(kFont) +
         ")\r\n"
         "column(band=detail id=1 x=\"10\" y=\"2\" width=\"60\" height=\"16\" format=\"0\"" + kFont +
         ")\r\ncolumn(band=detail id=2 x=\"80\" y=\"2\" width=\"200\" height=\"16\" format=\"[general]\"" + kFont +
         ")\r\nline(band=detail x1=\"10\" y1=\"19\" x2=\"600\" y2=\"19\" pen.style=\"0\" pen.width=\"1\" "
         "pen.color=\"0\" background.mode=\"1\")\r\n"
         "text(band=footer text=\"Korvanthemis\" x=\"10\" y=\"4\" width=\"200\" height=\"16\"" + kFont + ")\r\n" +
         data + ")\r\n";
}

void BM_PrintReportToPdf(benchmark::State& state) {
  HANDLE h = nullptr;
  if (OpenPrinterA(const_cast<LPSTR>("KV PDF"), &h, nullptr)) ClosePrinter(h);
  WriteProfileStringA("windows", "device", "KV PDF,kvpdf,FILE:");
  const std::string text = source();
  auto* in = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), nullptr, nullptr, 0));
  HWND window = in ? rzCreateWindow(nullptr, "bench", WS_POPUP, 0, 0, 800, 600, nullptr, nullptr, nullptr, in)
                   : nullptr;
  if (!window) {
    state.SkipWithError("the report did not compile");
    return;
  }
  const std::string out = g_dir + "/report.pdf";
  const std::string settings = "rowscriber.nouserprompt=yes rowscriber.print.filename='" + out + "'";
  if (char* error = rzModify(window, settings.c_str())) {
    state.SkipWithError(error);
    rzStgFree(window, error);
    return;
  }
  for (auto _ : state)
    if (rzPrint(in, 0, nullptr) != 0) state.SkipWithError("not printed");
  DestroyWindow(window);
}
BENCHMARK(BM_PrintReportToPdf)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_CairoSamePages(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, gothic_file().c_str(), 0, &face)) {
    state.SkipWithError("no face");
    return;
  }
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
  const std::string out = g_dir + "/cairo.pdf";
  const int header = static_cast<int>(kHeader * kScale), footer = static_cast<int>(kFooter * kScale);
  const int row = static_cast<int>(kRow * kScale);
  const int area = kPrintableHeight - header - footer;
  const int per_page = area / row;
  const double em = kFontPx * kScale;
  for (auto _ : state) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 595.28, 841.89);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / 300, 72.0 / 300);
    cairo_translate(cr, kBorder, kBorder);
    cairo_set_font_face(cr, ff);
    cairo_set_font_size(cr, em);
    cairo_set_line_width(cr, 1);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int first = 0, page = 1; first < kRows; first += per_page, ++page) {
      cairo_move_to(cr, 10 * kScale, 4 * kScale + em);
      cairo_show_text(cr, ("page " + std::to_string(page)).c_str());
      for (int r = first; r < first + per_page && r < kRows; ++r) {
        const double top = header + (r - first) * row;
        cairo_move_to(cr, 10 * kScale, top + 2 * kScale + em);
        cairo_show_text(cr, std::to_string(r + 1).c_str());
        cairo_move_to(cr, 80 * kScale, top + 2 * kScale + em);
        cairo_show_text(cr, ("name " + std::to_string(r + 1)).c_str());
        cairo_move_to(cr, 10 * kScale, top + 19 * kScale + 0.5);
        cairo_line_to(cr, 600 * kScale, top + 19 * kScale + 0.5);
        cairo_stroke(cr);
      }
      cairo_move_to(cr, 10 * kScale, kPrintableHeight - footer + 4 * kScale + em);
      cairo_show_text(cr, "Korvanthemis");
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
  cairo_font_face_destroy(ff);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_CairoSamePages)->Unit(benchmark::kMillisecond)->MinTime(2);

}  // namespace

int main(int argc, char** argv) {
  char dir[] = "/tmp/presentation_print_bench.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  g_dir = dir;
  setenv("KVROOT", dir, 1);
  const int status = run_engine_benchmarks(
      argc, argv, {{"BM_PrintReportToPdf/min_time:2.000", "BM_CairoSamePages/min_time:2.000"}});
  std::error_code ignored;
  std::filesystem::remove_all(g_dir, ignored);
  return status;
}

// Printing a control: a report of 10,000 rows (a header with the page
// number, each row's id and name over a rule, a footer) printed by the
// print job into a PDF through the "KV PDF" printer, against cairo drawing
// the same pages straight into a PDF surface with a FreeType face: the
// same texts in the same face and size at the layout's positions (the
// printer's whole pixels, each text centred in its cell as the printer
// draws it), the same rules (the pen's width in printer pixels, round caps
// and joins as the printer strokes a pen wider than a pixel, through pixel
// centres). Goal: at most twice the cairo peer (the ratio is printed at the
// end).
#include <benchmark/benchmark.h>
#include <cairo-pdf.h>
#include <cairo.h>
#include <math.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "cairo_gothic.h"
#include FT_TRUETYPE_TABLES_H
#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "kvrzentries.h"
#include "present/api/rzprint.h"
#include "windows.h"
#include "winspool.h"

namespace {

constexpr int kRows = 10000;
// Screen pixels of the report; the printer draws them at 300 / 96, in
// whole printer pixels. The font's height is in points.
constexpr int kHeader = 24, kFooter = 24, kRow = 20, kFontPoints = 10, kCell = 16, kPen = 1;
constexpr int printer_px(int screen) { return screen * 300 / 96; }
// The printer's sheet: A4 at 300 dpi with its 50-pixel unprintable border.
constexpr int kBorder = 50, kPrintableHeight = 3408;

std::string g_dir;

const std::string kFont = " font.face=\"MS Gothic\" font.charset=\"128\" font.height=\"-" + std::to_string(kFontPoints) +
                          "\" background.mode=\"1\" color=\"0\"";

std::string source() {
  std::string data = "data(";
  for (int r = 0; r < kRows; ++r)
    data += (r ? ", " : "") + std::to_string(r + 1) + ", \"name " + std::to_string(r + 1) + "\"";
  const std::string cell = " height=\"" + std::to_string(kCell) + "\"";
  return "release 7;\r\nrowscriber(units=1 processing=0)\r\nheader(height=" + std::to_string(kHeader) +
         ")\r\nsummary(height=0)\r\nfooter(height=" + std::to_string(kFooter) + ")\r\ndetail(height=" +
         std::to_string(kRow) +
         ")\r\ntable(column=(type=number name=id dbname=\"id\") column=(type=char(20) name=name dbname=\"name\"))\r\n"
         "compute(band=header name=pg x=\"10\" y=\"4\" width=\"200\"" + cell + " expression=\"'page ' + page()\"" +
         kFont +
         ")\r\n"
         "column(band=detail id=1 x=\"10\" y=\"2\" width=\"60\"" + cell + " format=\"0\"" + kFont +
         ")\r\ncolumn(band=detail id=2 x=\"80\" y=\"2\" width=\"200\"" + cell + " format=\"[general]\"" + kFont +
         ")\r\nline(band=detail x1=\"10\" y1=\"19\" x2=\"600\" y2=\"19\" pen.style=\"0\" pen.width=\"" +
         std::to_string(kPen) + "\" pen.color=\"0\" background.mode=\"1\")\r\n"
         "text(band=footer text=\"Korvanthemis\" x=\"10\" y=\"4\" width=\"200\"" + cell + kFont + ")\r\n" +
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
  CairoGothic gothic;
  if (!gothic.font) {
    state.SkipWithError("no face");
    return;
  }
  cairo_font_face_t* ff = gothic.font;
  const std::string out = g_dir + "/cairo.pdf";
  // The detail band starts a pixel below the header band, as the printer's
  // layout stacks the bands.
  const int header = printer_px(kHeader) + 1, footer = printer_px(kFooter);
  const int row = printer_px(kRow);
  const int area = kPrintableHeight - header - footer;
  const int per_page = area / row;
  // The em in printer pixels, and where a text's baseline stands in its
  // cell: the face's Windows ascent and descent, the text centred.
  const int em = static_cast<int>(lround(kFontPoints * 300.0 / 72));
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(gothic.face, FT_SFNT_OS2));
  const int upem = gothic.face->units_per_EM ? gothic.face->units_per_EM : 2048;
  const int ascent = static_cast<int>(lround(static_cast<double>(os2 ? os2->usWinAscent : gothic.face->ascender) * em / upem));
  const int descent =
      static_cast<int>(lround(static_cast<double>(os2 ? os2->usWinDescent : -gothic.face->descender) * em / upem));
  const int baseline = (printer_px(kCell) - ascent - descent) / 2 + ascent;
  const int pen = printer_px(kPen) > 1 ? printer_px(kPen) : 1;
  for (auto _ : state) {
    cairo_surface_t* pdf = cairo_pdf_surface_create(out.c_str(), 595.28, 841.89);
    cairo_t* cr = cairo_create(pdf);
    cairo_scale(cr, 72.0 / 300, 72.0 / 300);
    cairo_translate(cr, kBorder, kBorder);
    cairo_set_font_face(cr, ff);
    cairo_set_font_size(cr, em);
    cairo_set_line_width(cr, pen);
    cairo_set_line_cap(cr, pen > 1 ? CAIRO_LINE_CAP_ROUND : CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, pen > 1 ? CAIRO_LINE_JOIN_ROUND : CAIRO_LINE_JOIN_MITER);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int first = 0, page = 1; first < kRows; first += per_page, ++page) {
      cairo_move_to(cr, printer_px(10), printer_px(4) + baseline);
      cairo_show_text(cr, ("page " + std::to_string(page)).c_str());
      for (int r = first; r < first + per_page && r < kRows; ++r) {
        const int top = header + (r - first) * row;
        cairo_move_to(cr, printer_px(10), top + printer_px(2) + baseline);
        cairo_show_text(cr, std::to_string(r + 1).c_str());
        cairo_move_to(cr, printer_px(80), top + printer_px(2) + baseline);
        cairo_show_text(cr, ("name " + std::to_string(r + 1)).c_str());
        cairo_move_to(cr, printer_px(10) + 0.5, top + printer_px(19) + 0.5);
        cairo_line_to(cr, printer_px(600) + 0.5, top + printer_px(19) + 0.5);
        cairo_stroke(cr);
      }
      cairo_move_to(cr, printer_px(10), kPrintableHeight - footer + printer_px(4) + baseline);
      cairo_show_text(cr, "Korvanthemis");
      cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_finish(pdf);
    cairo_surface_destroy(pdf);
  }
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

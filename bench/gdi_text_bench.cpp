// TextOutA of a 40-character CP932 line (13 double-byte characters, 27
// single-byte ones) in ＭＳ ゴシック −16 on a 32-bpp memory DC, against cairo
// showing the same line (UTF-8) with the same FreeType face of the same file
// at the same size, aliased and fully hinted, on an image surface of the
// same size. Both convert the text and look up cached glyphs on every call.
#include <benchmark/benchmark.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

#include "gothic_file.h"
#include "ratio_reporter.h"
#include "windows.h"

namespace {

// 日本語のテキストを描く速さ: TextOut and cairo, 123456
const char kLine[] =
    "\223\372\226{\214\352\202\314\203e\203L\203X\203g\202\360\225`\202\255\221\254\202\263"
    ": TextOut and cairo, 123456";
const char kUtf8Line[] = "日本語のテキストを描く速さ: TextOut and cairo, 123456";
const char kMsGothic[] = "\202l\202r \203S\203V\203b\203N";
const int kWidth = 640, kHeight = 24, kEm = 16;

void BM_TextOut(benchmark::State& state) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = kWidth;
  bi.bmiHeader.biHeight = -kHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  HDC dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  HBITMAP bm = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old_bm = SelectObject(dc, bm);
  HFONT font = CreateFontA(-kEm, 0, 0, 0, FW_NORMAL, 0, 0, 0, SHIFTJIS_CHARSET, 0, 0, 0, 0, kMsGothic);
  HGDIOBJ old_font = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  int n = (int)sizeof kLine - 1;
  if (!TextOutA(dc, 0, 0, kLine, n)) state.SkipWithError("no text");
  for (auto _ : state) {
    TextOutA(dc, 0, 0, kLine, n);
    benchmark::ClobberMemory();
  }
  SelectObject(dc, old_font);
  DeleteObject(font);
  SelectObject(dc, old_bm);
  DeleteObject(bm);
  DeleteDC(dc);
}
BENCHMARK(BM_TextOut)->MinTime(0.5);

void BM_CairoShowText(benchmark::State& state) {
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  if (FT_Init_FreeType(&lib) || FT_New_Face(lib, gothic_file().c_str(), 0, &face)) {
    state.SkipWithError("no face");
    return;
  }
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight);
  cairo_t* cr = cairo_create(s);
  cairo_font_face_t* ff = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_set_font_face(cr, ff);
  cairo_set_font_size(cr, kEm);
  cairo_font_options_t* opt = cairo_font_options_create();
  cairo_font_options_set_antialias(opt, CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_hint_style(opt, CAIRO_HINT_STYLE_FULL);
  cairo_font_options_set_hint_metrics(opt, CAIRO_HINT_METRICS_ON);
  cairo_set_font_options(cr, opt);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgb(cr, 0, 0, 0);
  for (auto _ : state) {
    cairo_move_to(cr, 0, 14);
    cairo_show_text(cr, kUtf8Line);
    cairo_surface_flush(s);
    benchmark::ClobberMemory();
  }
  cairo_font_options_destroy(opt);
  cairo_destroy(cr);
  cairo_font_face_destroy(ff);
  cairo_surface_destroy(s);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_CairoShowText)->MinTime(0.5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  reporter.print_ratio("BM_TextOut/min_time:0.500", "BM_CairoShowText/min_time:0.500");
  return 0;
}

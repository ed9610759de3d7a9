// The paint of a control's window: a 1024 x 768 grid of 40 rows of 12
// columns (texts, numbers in a display format, dates) painted by the
// painting frame into an off-screen bitmap and copied to the window's
// device, as the window's paint does, against the same cells formatted
// beforehand and drawn by the platform's GDI directly (FillRect,
// DrawTextA, LineTo) into the same kind of bitmap in the same run. Goal:
// at most 1.5 times the direct drawing (the ratio is printed at the end).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "core/api/rzcompile.h"
#include "core/api/rzinstance.h"
#include "core/api/rzwindow.h"
#include "engine_bench.h"
#include "present/api/rzpaint.h"
#include "present/api/rzpresent.h"
#include "rows/api/rzrowstore.h"
#include "windows.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kRows = 40, kColumns = 12;
constexpr int kHeader = 20, kRow = 18, kCell = 84;

const char kFontAttributes[] = " font.face=\"MS Gothic\" font.charset=\"128\" font.height=\"-9\" background.mode=\"1\"";

// Column c's type, format and the text of row r's value as the data entry
// gives it, and the same value as the display format shows it.
struct Cell {
  std::string literal, shown;
};

Cell cell(int r, int c) {
  char a[64], b[64];
  switch (c % 3) {
    case 0:
      snprintf(a, sizeof a, "\"name%03d-%d\"", r, c);
      snprintf(b, sizeof b, "name%03d-%d", r, c);
      break;
    case 1: {
      const double v = 1000 + r * 37.25 + c;
      snprintf(a, sizeof a, "%.2f", v);
      const int whole = static_cast<int>(v);
      snprintf(b, sizeof b, "%d,%03d.%02d", whole / 1000, whole % 1000, static_cast<int>((v - whole) * 100 + 0.5));
      break;
    }
    default:
      snprintf(a, sizeof a, "2001-%02d-%02d", 1 + r % 12, 1 + c);
      snprintf(b, sizeof b, "2001/%02d/%02d", 1 + r % 12, 1 + c);
      break;
  }
  return {a, b};
}

std::string source() {
  std::string table = "table(", objects, data = "data(";
  for (int c = 0; c < kColumns; ++c) {
    const char* type = c % 3 == 0 ? "char(20)" : c % 3 == 1 ? "number" : "date";
    const char* format = c % 3 == 0 ? "[general]" : c % 3 == 1 ? "#,##0.00" : "yyyy/mm/dd";
    table += "column=(type=" + std::string(type) + " name=c" + std::to_string(c) + " dbname=\"c" + std::to_string(c) +
             "\") ";
    const std::string x = std::to_string(4 + c * kCell);
    objects += "text(band=header x=\"" + x + "\" y=\"2\" width=\"80\" height=\"16\" text=\"c" + std::to_string(c) +
               "\" color=\"0\"" + kFontAttributes + ")\r\n";
    objects += "column(band=detail id=" + std::to_string(c + 1) + " x=\"" + x +
               "\" y=\"1\" width=\"80\" height=\"16\" format=\"" + format + "\" color=\"0\"" + kFontAttributes +
               ")\r\n";
  }
  objects += "line(band=detail x1=\"0\" y1=\"17\" x2=\"1008\" y2=\"17\" pen.style=\"0\" pen.width=\"1\" "
             "pen.color=\"8421504\" background.mode=\"1\")\r\n";
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) data += (r || c ? ", " : "") + cell(r, c).literal;
  return "release 7;\r\nrowscriber(units=1 processing=1)\r\nheader(height=" + std::to_string(kHeader) +
         " color=\"12632256\")\r\nsummary(height=0)\r\nfooter(height=0)\r\ndetail(height=" + std::to_string(kRow) +
         " color=\"16777215\")\r\n" + table + ")\r\n" + objects + data + ")\r\n";
}

// A 32-bit bitmap of the window's size in a memory device context.
struct Surface {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ previous;
  Surface() {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, kWidth, kHeight);
    ReleaseDC(nullptr, screen);
    previous = SelectObject(dc, bitmap);
  }
  ~Surface() {
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
};

// The pixels drawn on the white page, reported beside each side's time so
// that the two sides can be seen to draw alike.
double inked(HDC dc) {
  double n = 0;
  for (int y = 0; y < kHeight; y += 2)
    for (int x = 0; x < kWidth; x += 2) n += GetPixel(dc, x, y) != RGB(255, 255, 255);
  return n;
}

void fill(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void BM_PaintControl(benchmark::State& state) {
  const std::string text = source();
  auto* in = static_cast<RZ_INSTANCE*>(rzCompile(text.c_str(), nullptr, nullptr, 0));
  HWND window = in ? rzCreateWindow(nullptr, "bench", WS_POPUP, 0, 0, kWidth, kHeight, nullptr, nullptr, nullptr, in)
                   : nullptr;
  if (!window || !in->row_store || in->row_store->primaryCount != kRows) {
    state.SkipWithError("the grid did not compile with its rows");
    return;
  }
  in->client_width = kWidth;
  in->client_height = kHeight;
  rzLayout(in, 0);
  rzVisibleRowsCompute(in);
  Surface target, off_screen;
  const RECT all = {0, 0, kWidth, kHeight};
  for (auto _ : state) {
    fill(off_screen.dc, all, RGB(255, 255, 255));
    RZ_PAINT_CONTEXT c{};
    c.dc = c.screen_dc = off_screen.dc;
    c.paint_rect = &all;
    rzPaintControl(in, &c);
    BitBlt(target.dc, 0, 0, kWidth, kHeight, off_screen.dc, 0, 0, SRCCOPY);
  }
  state.counters["inked"] = inked(target.dc);
  DestroyWindow(window);
}

void BM_GdiDirect(benchmark::State& state) {
  std::vector<std::string> shown;
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kColumns; ++c) shown.push_back(cell(r, c).shown);
  LOGFONTA lf{};
  lf.lfHeight = -12;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  strcpy(lf.lfFaceName, "MS Gothic");
  HFONT font = CreateFontIndirectA(&lf);
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  Surface target, off_screen;
  const RECT all = {0, 0, kWidth, kHeight};
  for (auto _ : state) {
    fill(off_screen.dc, all, RGB(255, 255, 255));
    HGDIOBJ old_font = SelectObject(off_screen.dc, font);
    HGDIOBJ old_pen = SelectObject(off_screen.dc, pen);
    SetBkMode(off_screen.dc, TRANSPARENT);
    fill(off_screen.dc, {0, 0, kWidth, kHeader}, RGB(192, 192, 192));
    for (int c = 0; c < kColumns; ++c) {
      RECT r = {4 + c * kCell, 2, 84 + c * kCell, 18};
      char name[8];
      snprintf(name, sizeof name, "c%d", c);
      DrawTextA(off_screen.dc, name, -1, &r, DT_LEFT | DT_SINGLELINE);
    }
    for (int row = 0; row < kRows; ++row) {
      const int top = kHeader + row * kRow;
      fill(off_screen.dc, {0, top - 1, kWidth, top + kRow}, RGB(255, 255, 255));
      for (int c = 0; c < kColumns; ++c) {
        RECT r = {4 + c * kCell, top + 1, 84 + c * kCell, top + 17};
        DrawTextA(off_screen.dc, shown[row * kColumns + c].c_str(), -1, &r, DT_LEFT | DT_SINGLELINE | DT_NOPREFIX);
      }
      MoveToEx(off_screen.dc, 0, top + 17, nullptr);
      LineTo(off_screen.dc, 1008, top + 17);
    }
    SelectObject(off_screen.dc, old_font);
    SelectObject(off_screen.dc, old_pen);
    BitBlt(target.dc, 0, 0, kWidth, kHeight, off_screen.dc, 0, 0, SRCCOPY);
  }
  state.counters["inked"] = inked(target.dc);
  DeleteObject(font);
  DeleteObject(pen);
}

BENCHMARK(BM_PaintControl)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GdiDirect)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return run_engine_benchmarks(argc, argv, {{"BM_PaintControl", "BM_GdiDirect"}});
}

// The raster core against pixman: FillRect with a solid brush and BitBlt
// SRCCOPY between two 32-bpp bitmaps at 64 x 64 and 512 x 512 against
// pixman's solid fill and source composite of the same pixels; and a
// ternary code without a fast path (every such code costs the same through
// the generic evaluation) against SRCAND, which has one.
#include <benchmark/benchmark.h>
#include <pixman.h>

#include <vector>

#include "dib_canvas.h"
#include "ratio_reporter.h"
#include "windows.h"

namespace {

// A memory DC drawing on a top-down 32-bpp DIB section, filled with a pattern.
struct Dib : DibCanvas {
  explicit Dib(int side) : DibCanvas(side, side) {
    for (int i = 0; i < side * side; ++i) bits[i] = (uint32_t)i * 2654435761u >> 8;
  }
};

struct Pix {
  std::vector<uint32_t> px;
  pixman_image_t* img;
  explicit Pix(int side) : px((size_t)side * side) {
    for (size_t i = 0; i < px.size(); ++i) px[i] = (uint32_t)i * 2654435761u >> 8;
    img = pixman_image_create_bits(PIXMAN_x8r8g8b8, side, side, px.data(), side * 4);
  }
  ~Pix() { pixman_image_unref(img); }
};

void BM_FillRect(benchmark::State& state) {
  int side = (int)state.range(0);
  Dib d(side);
  HBRUSH b = CreateSolidBrush(RGB(10, 200, 30));
  RECT r{0, 0, side, side};
  for (auto _ : state) {
    FillRect(d.dc, &r, b);
    benchmark::DoNotOptimize(d.bits[side]);
  }
  DeleteObject(b);
}

void BM_PixmanFill(benchmark::State& state) {
  int side = (int)state.range(0);
  Pix p(side);
  pixman_color_t colour{0x0A0A, 0xC8C8, 0x1E1E, 0xFFFF};
  pixman_rectangle16_t r{0, 0, (uint16_t)side, (uint16_t)side};
  for (auto _ : state) {
    pixman_image_fill_rectangles(PIXMAN_OP_SRC, p.img, &colour, 1, &r);
    benchmark::DoNotOptimize(p.px[side]);
  }
}

void BM_BitBltCopy(benchmark::State& state) {
  int side = (int)state.range(0);
  Dib src(side), dst(side);
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, side, side, src.dc, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(dst.bits[side]);
  }
}

void BM_PixmanCopy(benchmark::State& state) {
  int side = (int)state.range(0);
  Pix src(side), dst(side);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, src.img, nullptr, dst.img, 0, 0, 0, 0, 0, 0, side, side);
    benchmark::DoNotOptimize(dst.px[side]);
  }
}

// rop: the code BitBlt runs with a patterned brush selected.
void blt_code(benchmark::State& state, DWORD rop) {
  const int side = 512;
  Dib src(side), dst(side), tile(8);
  HBRUSH b = CreatePatternBrush(tile.bm);
  SelectObject(dst.dc, b);
  for (auto _ : state) {
    BitBlt(dst.dc, 0, 0, side, side, src.dc, 0, 0, rop);
    benchmark::DoNotOptimize(dst.bits[side]);
  }
  SelectObject(dst.dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(b);
}

void BM_Rop3Generic(benchmark::State& state) { blt_code(state, 0x006A01E9); }
void BM_Rop3Fast(benchmark::State& state) { blt_code(state, SRCAND); }

BENCHMARK(BM_FillRect)->Arg(64)->Arg(512);
BENCHMARK(BM_PixmanFill)->Arg(64)->Arg(512);
BENCHMARK(BM_BitBltCopy)->Arg(64)->Arg(512);
BENCHMARK(BM_PixmanCopy)->Arg(64)->Arg(512);
BENCHMARK(BM_Rop3Generic);
BENCHMARK(BM_Rop3Fast);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter rep;
  benchmark::RunSpecifiedBenchmarks(&rep);
  for (const char* side : {"64", "512"}) {
    rep.print_ratio(std::string("BM_FillRect/") + side, std::string("BM_PixmanFill/") + side);
    rep.print_ratio(std::string("BM_BitBltCopy/") + side, std::string("BM_PixmanCopy/") + side);
  }
  rep.print_ratio("BM_Rop3Generic", "BM_Rop3Fast");
  return 0;
}

// Pictures: osJpegDecode of a 4000 x 3000 JPEG (made here by the JPEG
// library's compressor, quality 90, 4:2:0) against the same library
// decoding the same bytes into a bottom-up BGR buffer; osGifDecode of a
// 2000 x 2000 GIF and of a 50-frame animation against PIL decoding the same
// files, timed inside a python3 child of this run (its start not counted).
#include <benchmark/benchmark.h>
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

#include <jpeglib.h>

#include <map>
#include <string>
#include <vector>

#include "osgif.h"
#include "osjpeg.h"
#include "kvstg.h"
#include "ratio_reporter.h"

namespace {

// Main fills these three once, before a benchmark runs, so making the inputs is not part of a
// measured time.
std::vector<unsigned char> g_jpeg;
std::map<std::string, std::vector<unsigned char>> g_gif;
// Keyed by the names the child prints; pil_time looks up "still" and "animated", so the script has
// to print those two.
std::map<std::string, double> g_pil_seconds;

std::vector<unsigned char> compressed_picture(int w, int h) {
  std::vector<JSAMPLE> row((size_t)w * 3);
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  // The library's standard error manager prints a message and exits the process on a fatal error,
  // which is why the calls below have no checks of their own.
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // With a null buffer and size zero the library allocates the output itself and enlarges it as
  // needed; the caller must free it.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = (JDIMENSION)w, c.image_height = (JDIMENSION)h, c.input_components = 3, c.in_color_space = JCS_RGB;
  // The defaults are chosen from in_color_space, so that is set first, and quality and sampling
  // factors come after or they would be overwritten.
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 90, TRUE);
  c.comp_info[0].h_samp_factor = 2, c.comp_info[0].v_samp_factor = 2;  // 4:2:0
  jpeg_start_compress(&c, TRUE);
  unsigned seed = 1;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // Unsigned arithmetic wraps, so the fixed seed gives the same noise in each run. The first
      // pixel's seed becomes 1103527590, whose upper half 16838 leaves 14 modulo 24, so its blue
      // is 14.
      seed = seed * 1103515245u + 12345u;
      row[3 * x] = (JSAMPLE)(x * 255 / w), row[3 * x + 1] = (JSAMPLE)(y * 255 / h);
      row[3 * x + 2] = (JSAMPLE)(((x + y) / 8 + (seed >> 16) % 24) & 255);
    }
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // out and size are final only once jpeg_finish_compress has run.
  std::vector<unsigned char> bytes(out, out + size);
  free(out);
  return bytes;
}

// A file that cannot be opened gives an empty vector, which prepare_gifs takes as failure.
std::vector<unsigned char> file_bytes(const std::string& path) {
  std::vector<unsigned char> data;
  if (FILE* f = fopen(path.c_str(), "rb")) {
    unsigned char buf[65536];
    for (size_t n; (n = fread(buf, 1, sizeof buf, f)) > 0;) data.insert(data.end(), buf, buf + n);
    fclose(f);
  }
  return data;
}

// Writes the GIF files through the python3 child and takes its times.
bool prepare_gifs() {
  char dir[] = "/tmp/kvpicbench.XXXXXX";
  if (!mkdtemp(dir)) return false;
  const std::string cmd = "/usr/bin/python3 " KV_BENCH_DIR "/pictures_gif.py " + std::string(dir) + " 5";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return false;
  char name[64];
  double seconds = 0;
  while (fscanf(p, "%63s %lf", name, &seconds) == 2) g_pil_seconds[name] = seconds;
  // pclose waits for the child to end, so the GIF files are read after it has finished, and before
  // their directory is removed.
  pclose(p);
  for (const char* n : {"still", "animated"}) g_gif[n] = file_bytes(std::string(dir) + "/" + n + ".gif");
  (void)!system(("rm -rf '" + std::string(dir) + "'").c_str());
  return g_pil_seconds.size() == 2 && !g_gif["still"].empty() && !g_gif["animated"].empty();
}

// A record as the picture loader hands it to a decoder, and freed after.
template <class Decode>
void decode_record(benchmark::State& state, uint32_t flags, Decode decode) {
  // The pool and the screen's device context serve all iterations and stay outside the timing;
  // allocating and destroying the record is timed with the decode.
  KVSTG_POOL* pool = kvstg_begin(0);
  HDC screen = GetDC(nullptr);
  for (auto _ : state) {
    auto* image = (OS_IMAGE*)kvstg_alc(pool, sizeof(OS_IMAGE), nullptr);
    *image = OS_IMAGE{};
    // osImageDestroy is given the image alone, so the record itself carries its pool.
    image->pool = pool;
    image->flags = flags;
    if (!decode(pool, screen, image)) state.SkipWithError("the picture did not decode");
    osImageDestroy(image);
  }
  ReleaseDC(nullptr, screen);
  kvstg_end(pool);
}

void BM_JpegOsJpegDecode(benchmark::State& state) {
  decode_record(state, 0, [](KVSTG_POOL* pool, HDC dc, OS_IMAGE* image) {
    return osJpegDecode(pool, nullptr, dc, g_jpeg.data(), (uint32_t)g_jpeg.size(), image);
  });
}

// A new buffer each time, as each decode makes a new picture.
void BM_JpegLibraryIntoBgr(benchmark::State& state) {
  for (auto _ : state) {
    jpeg_decompress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_decompress(&c);
    jpeg_mem_src(&c, g_jpeg.data(), (unsigned long)g_jpeg.size());
    jpeg_read_header(&c, TRUE);
    // Set between reading the header, which picks a default, and starting the decompression, which
    // fixes the output format.
    c.out_color_space = JCS_EXT_BGR;
    jpeg_start_decompress(&c);
    // Rows are padded to a multiple of 4 bytes: 4000 pixels take 12000 as they are, while 4001
    // would go from 12003 to 12004.
    const size_t stride = ((size_t)c.output_width * 3 + 3) & ~(size_t)3;
    auto* bgr = (unsigned char*)malloc(stride * c.output_height);
    while (c.output_scanline < c.output_height) {
      JSAMPROW row = bgr + (c.output_height - 1 - c.output_scanline) * stride;
      jpeg_read_scanlines(&c, &row, 1);
    }
    jpeg_finish_decompress(&c);
    jpeg_destroy_decompress(&c);
    benchmark::DoNotOptimize(bgr);
    free(bgr);
  }
}

void gif_decode(benchmark::State& state, const char* name, uint32_t flags) {
  const std::vector<unsigned char>& data = g_gif[name];
  decode_record(state, flags, [&](KVSTG_POOL* pool, HDC dc, OS_IMAGE* image) {
    return osGifDecode(pool, nullptr, dc, data.data(), (uint32_t)data.size(), image);
  });
}

void BM_GifStillOsGifDecode(benchmark::State& state) { gif_decode(state, "still", 0); }
void BM_GifAnimatedOsGifDecode(benchmark::State& state) { gif_decode(state, "animated", OS_IMAGE_ANIMATE); }

// PIL's median time, as the child measured it.
void pil_time(benchmark::State& state, const char* name) {
  // Nothing is decoded here; each iteration reports the stored time, which counts because the
  // benchmark is registered with UseManualTime.
  for (auto _ : state) state.SetIterationTime(g_pil_seconds[name]);
}
void BM_GifStillPil(benchmark::State& state) { pil_time(state, "still"); }
void BM_GifAnimatedPil(benchmark::State& state) { pil_time(state, "animated"); }

BENCHMARK(BM_JpegOsJpegDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegLibraryIntoBgr)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifStillOsGifDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifStillPil)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_GifAnimatedOsGifDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GifAnimatedPil)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  g_jpeg = compressed_picture(4000, 3000);
  if (!prepare_gifs()) {
    fprintf(stderr, "pictures_bench: the python3 child with PIL did not write the GIF files\n");
    return 1;
  }
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.print_ratio("BM_JpegOsJpegDecode", "BM_JpegLibraryIntoBgr");
  // The library appends the fixed iteration count and manual timing to the benchmark's name, so a
  // change to Iterations(5) above must be repeated here.
  reporter.print_ratio("BM_GifStillOsGifDecode", "BM_GifStillPil/iterations:5/manual_time");
  reporter.print_ratio("BM_GifAnimatedOsGifDecode", "BM_GifAnimatedPil/iterations:5/manual_time");
  benchmark::Shutdown();
  return 0;
}

// JPEG decoding into DIBs. A picture of several scans, and any picture
// for a quantising device, is read in buffered-image mode, an output pass
// once the input is complete; a single-scan picture for a 24-bit DIB is read
// in one pass. 24-bit scanlines are read straight into the DIB's rows,
// colour indexes through a line buffer; either way the rows go in from the
// bottom row up.
#include <stdlib.h>
#include <string.h>

#include "jpeg_managers.h"
#include "picture_dib.h"

namespace {

// The DIB header block: the 40-byte header and 256 colours.
constexpr size_t kHeaderSize = sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD);

// The standard 16 colours of 16-colour devices.
const JSAMPLE kSixteen[16][3] = {{0, 0, 0},     {128, 0, 0},   {0, 128, 0},   {128, 128, 0}, {0, 0, 128},   {128, 0, 128},
                                 {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0}, {0, 255, 0}, {255, 255, 0},
                                 {0, 0, 255},   {255, 0, 255}, {0, 255, 255}, {255, 255, 255}};

// Everything of one decode, kept out of the frame that holds the setjmp so
// that what the jump leaves behind is in memory; no member has a destructor.
struct JpegRun {
  jpeg_decompress_struct cinfo;
  KvJpegError err;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  BITMAPINFOHEADER* header;
  BYTE* bits;
  JSAMPLE* line;
  uint32_t stride;
  int bit_count;
  bool quantise;
  bool created;
};

BYTE* dib_row(JpegRun* r, JDIMENSION y) { return r->bits + (size_t)(r->cinfo.output_height - 1 - y) * r->stride; }

// Stores output scanline y (counted from the top) of colour indexes into
// the DIB; 24-bit scanlines are read into their rows as they are.
void store_line(JpegRun* r, JDIMENSION y) {
  BYTE* row = dib_row(r, y);
  const JSAMPLE* in = r->line;
  const JDIMENSION w = r->cinfo.output_width;
  if (r->bit_count == 8) {
    memcpy(row, in, w);
  } else {
    for (JDIMENSION x = 0; x < w; x += 2) row[x / 2] = (BYTE)(in[x] << 4 | (x + 1 < w ? in[x + 1] : 0));
  }
}

void copy_colour_map(JpegRun* r) {
  const jpeg_decompress_struct& c = r->cinfo;
  auto* colours = (RGBQUAD*)(r->header + 1);
  const int used = (int)r->header->biClrUsed;
  const int n = c.actual_number_of_colors < used ? c.actual_number_of_colors : used;
  const int g = c.out_color_components == 1 ? 0 : 1, b = c.out_color_components == 1 ? 0 : 2;
  for (int i = 0; i < n; ++i) colours[i] = RGBQUAD{c.colormap[b][i], c.colormap[g][i], c.colormap[0][i], 0};
}

// Reads every output scanline of the current pass; false when a read
// yields no line.
bool read_lines(JpegRun* r, bool consume) {
  jpeg_decompress_struct* c = &r->cinfo;
  while (c->output_scanline < c->output_height) {
    const JDIMENSION y = c->output_scanline;
    JSAMPROW rows[1] = {r->quantise ? r->line : dib_row(r, y)};
    if (jpeg_read_scanlines(c, rows, 1) != 1) return false;
    if (r->quantise) store_line(r, y);
    if (consume) jpeg_consume_input(c);
  }
  return true;
}

uint32_t dib_stride(JDIMENSION width, int bit_count) { return (uint32_t)(((uint64_t)width * bit_count + 31) / 32 * 4); }

// Whether a DIB of that size may be made.
bool dib_fits(JDIMENSION width, JDIMENSION height, int bit_count) {
  return width && height && (uint64_t)dib_stride(width, bit_count) * height <= kKvMaxDibBytes;
}

// The DIB header and blocks for the output size; false when too big or
// out of memory.
bool make_dib(JpegRun* r) {
  const jpeg_decompress_struct& c = r->cinfo;
  if (!dib_fits(c.output_width, c.output_height, r->bit_count)) return false;
  r->stride = dib_stride(c.output_width, r->bit_count);
  const uint64_t bytes = (uint64_t)r->stride * c.output_height;
  r->header = (BITMAPINFOHEADER*)kvstg_alc(r->pool, kHeaderSize, r->subpool);
  r->bits = r->header ? (BYTE*)kvstg_alc(r->pool, (DWORD)bytes, r->subpool) : nullptr;
  if (!r->bits) return false;
  r->line = r->quantise ? (JSAMPLE*)malloc((size_t)c.output_width * c.output_components) : nullptr;
  if (r->quantise && !r->line) return false;
  memset(r->header, 0, kHeaderSize);
  *r->header = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), (LONG)c.output_width, (LONG)c.output_height, 1,
                                (WORD)r->bit_count, BI_RGB, (DWORD)bytes, 0, 0,
                                r->quantise ? (DWORD)c.desired_number_of_colors : 0, 0};
  return true;
}

// The decode proper; a fatal error of the library leaves it by the jump.
__attribute__((noinline)) bool decode(JpegRun* r, KV_JPEG_DEVICE device) {
  jpeg_decompress_struct* c = &r->cinfo;
  jpeg_read_header(c, TRUE);
  if (c->out_color_space == JCS_CMYK || c->num_components == 4) return false;
  const int colours = device.colours == 2 ? -1 : device.colours;
  r->bit_count = 24;
  if (colours > 0 && colours <= 256) {
    c->desired_number_of_colors = device.palette ? 200 : colours;
    c->two_pass_quantize = FALSE;
    if (device.palette) {
      r->bit_count = 8;
      c->quantize_colors = TRUE;
      c->enable_2pass_quant = TRUE;
    } else if (colours == 16) {
      r->bit_count = 4;
      c->quantize_colors = TRUE;
      c->out_color_space = JCS_RGB;
      c->colormap = (*c->mem->alloc_sarray)((j_common_ptr)c, JPOOL_IMAGE, 16, 3);
      for (int i = 0; i < 16; ++i)
        for (int k = 0; k < 3; ++k) c->colormap[k][i] = kSixteen[i][k];
      c->actual_number_of_colors = 16;
    }
  }
  r->quantise = r->bit_count != 24;
  // 24-bit DIB rows are the library's blue, green, red scanlines.
  if (!r->quantise) c->out_color_space = JCS_EXT_BGR;
  c->buffered_image = jpeg_has_multiple_scans(c) || r->quantise;
  // Before the library sets aside memory for a picture too big to show.
  if (!dib_fits(c->image_width, c->image_height, r->bit_count)) return false;
  jpeg_start_decompress(c);
  if (!make_dib(r)) return false;
  if (!c->buffered_image) {
    if (!read_lines(r, false)) return false;
  } else {
    bool first = true;
    for (;;) {
      int got;
      do got = jpeg_consume_input(c);
      while (got != JPEG_SUSPENDED && got != JPEG_REACHED_EOI);
      const bool complete = jpeg_input_complete(c);
      if (complete && device.palette) c->two_pass_quantize = TRUE;
      jpeg_start_output(c, c->input_scan_number);
      if (r->quantise && (first || complete)) copy_colour_map(r);
      first = false;
      if (!read_lines(r, true)) return false;
      jpeg_finish_output(c);
      if (complete) break;
    }
  }
  jpeg_finish_decompress(c);
  return true;
}

}  // namespace

int32_t kv_jpeg_read(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, const void* data, uint32_t size,
                     KV_JPEG_DEVICE device, KV_JPEG_REPORT report, void* context, BITMAPINFOHEADER** header,
                     BYTE** bits) {
  if (!data || !size || !header || !bits || device.colours == 0) return 0;
  // Bytes that do not begin with the start-of-image marker are no JPEG
  // picture (other readers try them too), so the library is not asked.
  if (size < 2 || ((const BYTE*)data)[0] != 0xFF || ((const BYTE*)data)[1] != 0xD8) return 0;
  auto* r = (JpegRun*)calloc(1, sizeof(JpegRun));
  if (!r) return 0;
  r->pool = pool;
  r->subpool = subpool;
  kv_jpeg_errors(&r->cinfo, &r->err, report, context);
  volatile bool done = false;
  if (setjmp(r->err.jump) == 0) {
    jpeg_create_decompress(&r->cinfo);
    r->created = true;
    kv_jpeg_memory_source(&r->cinfo, data, size);
    done = decode(r, device);
  }
  if (r->created) jpeg_destroy_decompress(&r->cinfo);
  free(r->line);
  if (done) {
    *header = r->header;
    *bits = r->bits;
  } else {
    kvstg_fee(pool, r->bits);
    kvstg_fee(pool, r->header);
  }
  free(r);
  return done;
}

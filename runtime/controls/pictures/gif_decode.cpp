// GIF pictures into picture records: the first image becomes the record's
// DIB, palette and device bitmap; with OS_IMAGE_ANIMATE each further image
// becomes a frame with its own bitmap and transparency mask.
#include <stdlib.h>
#include <string.h>

#include "decode_bitmap.h"
#include "gif_core.h"
#include "osgif.h"
#include "picture_dib.h"

namespace {

// Carries the images of one GIF into a picture record. osGifDecode runs kv_gif_read with
// take_image as the sink, and a Sink on its stack keeps the record, the end of the frame list and
// whether the first image is still to come from one call to the next. apply_transparency rewrites
// the colour table before a palette or bitmap is made from it, so the DIB and the device bitmap
// agree. A sink call that fails frees its own blocks, and osGifDecode then undoes what earlier
// calls stored.
struct Sink {
  OS_IMAGE* image;
  HDC dc;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* subpool;
  bool first = true;
  bool set_transparent = false;  // the first image's index set OS_IMAGE_TRANSPARENT
  OS_IMAGE_FRAME** tail = nullptr;
};

COLORREF entry_colour(const RGBQUAD& q) { return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue); }
RGBQUAD quad_of(COLORREF c) { return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }

// The transparent entry's colour as the image's disposal asks.
void apply_transparency(Sink* s, const KV_GIF_IMAGE* g) {
  if (g->transparent < 0) return;
  // The index is one byte and the header block has room for 256 colours, so index 200 with a table
  // of 4 still lands inside the block.
  RGBQUAD& entry = ((RGBQUAD*)(g->header + 1))[g->transparent];
  OS_IMAGE* r = s->image;
  if (g->disposal == 2 || g->disposal == 3) {
    entry = quad_of(r->flags & OS_IMAGE_TRANSPARENT ? r->transparent : GetSysColor(COLOR_BTNFACE));
  } else if (g->disposal == 0 || g->disposal == 1) {
    if (!s->first) {
      entry = RGBQUAD{0, 0, 0, 0};
    } else if (!(r->flags & OS_IMAGE_TRANSPARENT)) {
      r->flags |= OS_IMAGE_TRANSPARENT;
      r->transparent = entry_colour(entry);
      s->set_transparent = true;
    }
  }
}

// A monochrome bitmap, 1 where the pixel is the transparent index.
HBITMAP transparency_mask(const KV_GIF_IMAGE* g) {
  // Mask rows are padded to 16 bits and DIB rows to 32: a width of 20 gives 4 and 20 bytes.
  const uint32_t row = ((uint32_t)g->width + 15) / 16 * 2, stride = ((uint32_t)g->width + 3) & ~3u;
  uint8_t* bits = (uint8_t*)calloc((size_t)row * (size_t)g->height, 1);
  if (!bits) return nullptr;
  for (int32_t y = 0; y < g->height; ++y) {
    // CreateBitmap takes the top row first and the DIB is bottom-up, so with a height of 3 row 0
    // comes from stored row 2.
    const BYTE* from = g->bits + (size_t)(g->height - 1 - y) * stride;
    uint8_t* to = bits + (size_t)y * row;
    for (int32_t x = 0; x < g->width; ++x)
      if (from[x] == g->transparent) to[x >> 3] |= (uint8_t)(0x80 >> (x & 7));
  }
  HBITMAP mask = CreateBitmap(g->width, g->height, 1, 1, bits);
  free(bits);
  return mask;
}

int32_t take_image(void* context, KV_GIF_IMAGE* g) {
  auto* s = (Sink*)context;
  OS_IMAGE* r = s->image;
  apply_transparency(s, g);
  if (s->first) {
    s->first = false;
    HPALETTE palette = kv_dib_palette(g->header);
    HBITMAP bitmap = kv_dib_bitmap(s->dc, g->header, g->bits, palette);
    // Nothing is in the record yet, so osGifDecode would not find these blocks; they have to be
    // freed here.
    if (!bitmap) {
      if (palette) DeleteObject(palette);
      kvstg_fee(s->pool, g->bits);
      kvstg_fee(s->pool, g->header);
      return 0;
    }
    r->first_delay = g->delay;
    r->natural_width = g->width;
    r->natural_height = g->height;
    r->dib_bits = g->bits;
    r->dib_header = g->header;
    r->bitmap = bitmap;
    r->palette = palette;
    // No loop count gives 1, a count of 0 stays 0 and 2 becomes 3. A count that follows the first
    // image in the file is not seen here.
    r->loop_count = g->loop_count < 0 ? 1 : g->loop_count == 0 ? 0 : (uint32_t)g->loop_count + 1;
    return 1;
  }
  if (s->set_transparent) r->flags &= ~OS_IMAGE_TRANSPARENT, s->set_transparent = false;
  auto* f = (OS_IMAGE_FRAME*)kvstg_alc(s->pool, sizeof(OS_IMAGE_FRAME), s->subpool);
  HBITMAP bitmap = f ? kv_dib_bitmap(s->dc, g->header, g->bits, r->palette) : nullptr;
  HBITMAP mask = bitmap && g->transparent >= 0 && g->disposal <= 1 ? transparency_mask(g) : nullptr;
  if (!bitmap || (g->transparent >= 0 && g->disposal <= 1 && !mask)) {
    if (bitmap) DeleteObject(bitmap);
    kvstg_fee(s->pool, f);
    kvstg_fee(s->pool, g->bits);
    kvstg_fee(s->pool, g->header);
    return 0;
  }
  *f = OS_IMAGE_FRAME{g->delay, g->left, g->top, g->width, g->height, g->bits, g->header, bitmap, mask, nullptr, nullptr};
  *s->tail = f;
  s->tail = &f->next;
  return 1;
}

}  // namespace

int32_t KVAPI osGifDecode(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data, uint32_t size,
                          OS_IMAGE* image) {
  if (!image || !dc) return 0;
  const OS_IMAGE before = *image;
  OS_IMAGE_FRAME** tail = &image->frames;
  while (*tail) tail = &(*tail)->next;
  Sink s{image, dc, pool, subpool};
  // s.tail moves on with each frame while the local tail stays, so after a failure *tail is the
  // first frame this call added.
  s.tail = tail;
  if (kv_gif_read(pool, subpool, data, size, (image->flags & OS_IMAGE_ANIMATE) != 0, take_image, &s)) return 1;
  // A failed decode leaves the record as it found it, for the next reader.
  for (OS_IMAGE_FRAME* f = *tail; f;) {
    OS_IMAGE_FRAME* next = f->next;
    kvstg_fee(pool, f->dib_bits);
    kvstg_fee(pool, f->dib_header);
    DeleteObject(f->bitmap);
    if (f->mask) DeleteObject(f->mask);
    kvstg_fee(pool, f);
    f = next;
  }
  *tail = nullptr;
  // The bitmap differs from the saved copy once take_image has filled the record from the first
  // image.
  if (image->bitmap != before.bitmap) {
    DeleteObject(image->bitmap);
    if (image->palette) DeleteObject(image->palette);
    kvstg_fee(pool, image->dib_bits);
    kvstg_fee(pool, image->dib_header);
  }
  *image = before;
  return 0;
}

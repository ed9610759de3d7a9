// Picture records: made from a name (with the resolver's path as a second
// try) or a memory block, drawn plain or with their transparent colour left
// out, printed from their DIB, and destroyed with all they own.
#include <string.h>

#include <initializer_list>

#include "picture_meta.h"
#include "picture_read.h"

namespace {

// Builds picture records and carries them through drawing, printing and destruction. Both creators
// start from a cleared record made by kv_new_image, hand it to the readers until one fills it, and
// pass it to osImageDestroy if none does. The record owns what a reader leaves in it: a metafile,
// or a bitmap with its palette, DIB and animation frames. Drawing and printing a bitmap select the
// record's palette first and put the old one back afterwards.
constexpr int kResolvedLength = 260;

}  // namespace

// The record is cleared before its fields are set, so osImageDestroy can run on one that a reader
// never filled. Null without a description or pool, or when the allocation fails.
OS_IMAGE* kv_new_image(const OS_IMAGE_DESC* d) {
  if (!d || !d->pool) return nullptr;
  auto* image = (OS_IMAGE*)kvstg_alc(d->pool, sizeof(OS_IMAGE), d->subpool);
  if (!image) return nullptr;
  *image = OS_IMAGE{};
  image->pool = d->pool;
  image->subpool = d->subpool;
  image->flags = d->flags;
  image->transparent = d->transparent;
  image->width = d->width;
  image->height = d->height;
  image->user[0] = d->user[0];
  image->user[1] = d->user[1];
  return image;
}

namespace {

// Overwrites the requested size, so it must run after a reader has set the natural one.
void take_natural_size(OS_IMAGE* image) {
  if (!(image->flags & OS_IMAGE_NATURAL_SIZE)) return;
  image->width = image->natural_width;
  image->height = image->natural_height;
}

// Kind and metafile are set only once the data has been read; on failure the block is freed and
// the record is left for the next decoder.
bool placeable_from(HDC dc, const void* data, uint32_t size, OS_IMAGE* image) {
  auto* meta = (OS_METAFILE*)kvstg_alc(image->pool, sizeof(OS_METAFILE), image->subpool);
  if (!meta) return false;
  *meta = OS_METAFILE{};
  if (!kv_meta_read_memory(dc, data, size, meta)) {
    kvstg_fee(image->pool, meta);
    return false;
  }
  image->kind = OS_IMAGE_KIND_METAFILE;
  image->metafile = meta;
  image->natural_width = meta->width;
  image->natural_height = meta->height;
  return true;
}

void delete_object(HGDIOBJ h) {
  if (h) DeleteObject(h);
}

// Selects the record's palette as a background palette and realises it.
HPALETTE select_palette(OS_IMAGE* image, HDC dc) {
  if (!image->palette) return nullptr;
  HPALETTE old = SelectPalette(dc, image->palette, TRUE);
  RealizePalette(dc);
  return old;
}

// Tests the record's palette rather than old, so that it acts exactly when select_palette did.
void restore_palette(OS_IMAGE* image, HDC dc, HPALETTE old) {
  if (!image->palette) return;
  SelectPalette(dc, old, TRUE);
  RealizePalette(dc);
}

}  // namespace

OS_IMAGE* KVAPI osImageCreate(const OS_IMAGE_DESC* d) {
  OS_IMAGE* image = kv_new_image(d);
  if (!image) return nullptr;
  int32_t loaded =
      osLoadPicture(d->pool, d->subpool, d->dc, d->name, image, d->library_list, 0, 0, 0, d->runtime);
  if (!loaded && d->resolver && d->resolver->vtbl && d->name) {
    char path[kResolvedLength + 1] = {};
    // The buffer is one byte longer than the length passed on, and that last byte is cleared
    // afterwards, so the path ends even when all 260 characters are filled.
    if (d->resolver->vtbl->Resolve(d->resolver, d->name, path, kResolvedLength) >= 0) {
      path[kResolvedLength] = 0;
      loaded = osLoadPicture(d->pool, d->subpool, d->dc, path, image, nullptr, 0, 0, 0, d->runtime);
    }
  }
  if (!loaded) {
    osImageDestroy(image);
    return nullptr;
  }
  take_natural_size(image);
  return image;
}

OS_IMAGE* KVAPI osImageCreateMemory(const OS_IMAGE_DESC* d, const void* data, uint32_t size) {
  if (!data || !size) return nullptr;
  OS_IMAGE* image = kv_new_image(d);
  if (!image) return nullptr;
  // Readers are tried in turn until one succeeds: Windows bitmap, metafile, GIF, JPEG. The first
  // turns down data that does not start with "BM", which leaves the other formats to those after
  // it.
  bool loaded = osLoadPictureMemory(d->pool, d->subpool, d->dc, data, image, size) ||
                placeable_from(d->dc, data, size, image);
  for (int kind : {kKvPictureGif, kKvPictureJpeg})
    if (KvDecoder decode = kv_picture_decoder(kind); !loaded && decode)
      loaded = decode(d->pool, d->subpool, d->dc, data, size, image) != 0;
  if (!loaded) {
    osImageDestroy(image);
    return nullptr;
  }
  // An animated picture keeps its bitmap at its own size: its frames are
  // drawn into it there, and the player scales what it shows.
  if (image->flags & OS_IMAGE_NATURAL_SIZE) {
    take_natural_size(image);
  } else if (image->kind == OS_IMAGE_KIND_RASTER && image->bitmap && !image->frames) {
    // The scaled copy replaces the bitmap only if it could be made; otherwise the unscaled one
    // stays. The DIB keeps its own size either way.
    if (HBITMAP sized = osPictureSize(d->dc, image->bitmap, image->width, image->height)) {
      DeleteObject(image->bitmap);
      image->bitmap = sized;
    }
  }
  return image;
}

void KVAPI osImageDestroy(OS_IMAGE* image) {
  if (!image) return;
  KVSTG_POOL* pool = image->pool;
  if (image->kind == OS_IMAGE_KIND_METAFILE && image->metafile) {
    // What the metafile holds goes first, while the block describing it still exists.
    kv_meta_delete(image->metafile);
    kvstg_fee(pool, image->metafile);
  }
  delete_object(image->bitmap);
  delete_object(image->background);
  kvstg_fee(pool, image->dib_bits);
  kvstg_fee(pool, image->dib_header);
  delete_object(image->palette);
  for (OS_IMAGE_FRAME* f = image->frames; f;) {
    // The link is read before the frame holding it is freed.
    OS_IMAGE_FRAME* next = f->next;
    kvstg_fee(pool, f->dib_bits);
    kvstg_fee(pool, f->dib_header);
    delete_object(f->bitmap);
    delete_object(f->mask);
    delete_object(f->palette);
    kvstg_fee(pool, f);
    f = next;
  }
  kvstg_fee(pool, image);
}

// Answers the palette selected before, for the caller to put back. Null also stands for a record
// without a palette.
HPALETTE KVAPI osImagePalette(OS_IMAGE* image, HDC dc, int32_t) {
  if (!image || !dc || !image->palette) return nullptr;
  return select_palette(image, dc);
}

// Answers 1 only when the record has a bitmap; a metafile is played and still gives 0.
int32_t KVAPI osImageDraw(OS_IMAGE* image, HDC dc, int32_t x, int32_t y) {
  if (!image || !dc) return 0;
  if (image->bitmap) {
    HPALETTE old = select_palette(image, dc);
    if (!(image->flags & OS_IMAGE_TRANSPARENT)) {
      osPictureDraw(dc, image->bitmap, x, y, image->width, image->height);
    } else if (GetDeviceCaps(dc, CAPS1) & C1_TRANSPARENT) {
      // A device reporting C1_TRANSPARENT leaves out pixels of the background colour itself in
      // this mode. SetBkMode gives 0 on failure, and then there is no earlier mode to restore.
      const int mode = SetBkMode(dc, NEWTRANSPARENT);
      const COLORREF back = SetBkColor(dc, image->transparent);
      osPictureDraw(dc, image->bitmap, x, y, image->width, image->height);
      SetBkColor(dc, back);
      if (mode) SetBkMode(dc, mode);
    } else {
      // osDrawTransparentBitmap takes no size, so the scaling is done beforehand; if that fails,
      // the bitmap is drawn unscaled.
      HBITMAP sized = osPictureSize(dc, image->bitmap, image->width, image->height);
      osDrawTransparentBitmap(dc, sized ? sized : image->bitmap, x, y, image->transparent);
      delete_object(sized);
    }
    restore_palette(image, dc, old);
    return 1;
  }
  if (image->kind == OS_IMAGE_KIND_METAFILE && image->metafile)
    kv_meta_play(image->metafile, dc, x, y, image->width, image->height);
  return 0;
}

// A bitmap record without its DIB, as OS_IMAGE_NO_DIB leaves it, prints nothing and gives 0.
int32_t KVAPI osImagePrint(OS_IMAGE* image, HDC dc, int32_t x, int32_t y) {
  if (!image || !dc) return 0;
  if (image->bitmap && image->dib_bits && image->dib_header) {
    HPALETTE old = select_palette(image, dc);
    osPicturePrint(dc, x, y, image->width, image->height, image->dib_bits, image->dib_header);
    restore_palette(image, dc, old);
    return 1;
  }
  if (image->kind == OS_IMAGE_KIND_METAFILE && image->metafile)
    kv_meta_play(image->metafile, dc, x, y, image->width, image->height);
  return 0;
}

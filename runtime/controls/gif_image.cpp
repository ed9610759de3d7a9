// GIF and JPEG pictures as images: the decoders fill a zeroed record; a
// still picture is stretched to the size asked unless the request keeps
// its own, an animated one keeps its bitmap at its own size and is drawn
// scaled.
#include "gif_image.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <new>
#include <vector>

#include "osgif.h"
#include "osjpeg.h"
#include "picture_entry.h"

namespace {

uint32_t kind_of_name(const char* name) {
  const char* dot = name ? strrchr(name, '.') : nullptr;
  if (!dot) return 0;
  if (!strcasecmp(dot, ".gif")) return KV_CODED_GIF;
  return !strcasecmp(dot, ".jpg") || !strcasecmp(dot, ".jpeg") ? KV_CODED_JPEG : 0;
}

bool read_file(const char* name, std::vector<BYTE>* data) {
  HANDLE f = CreateFileA(name, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  const DWORD size = GetFileSize(f, nullptr);
  DWORD got = 0;
  bool ok = size != INVALID_FILE_SIZE && size > 0;
  if (ok) {
    data->resize(size);
    ok = ReadFile(f, data->data(), size, &got, nullptr) && got == size;
  }
  CloseHandle(f);
  return ok;
}

}  // namespace

void kv_image_free_decoded(OS_IMAGE* image) {
  for (OS_IMAGE_FRAME* f = image->first_frame; f;) {
    OS_IMAGE_FRAME* next = f->next;
    kvstg_fee(image->pool, f->dib_bits);
    kvstg_fee(image->pool, f->dib_header);
    if (f->bitmap) DeleteObject(f->bitmap);
    if (f->mask) DeleteObject(f->mask);
    if (f->palette) DeleteObject(f->palette);
    kvstg_fee(image->pool, f);
    f = next;
  }
  image->first_frame = image->current_frame = nullptr;
  if (image->background) DeleteObject(image->background);
  image->background = nullptr;
  kvstg_fee(image->pool, image->dib_bits);
  kvstg_fee(image->pool, image->dib_header);
  image->dib_bits = nullptr;
  image->dib_header = nullptr;
  if (image->palette) DeleteObject(image->palette);
  image->palette = nullptr;
}

namespace {

// What a failed decode left in the record.
void discard(OS_IMAGE* image) {
  kv_image_free_decoded(image);
  if (image->bitmap) DeleteObject(image->bitmap);
  image->bitmap = nullptr;
}

}  // namespace

OS_IMAGE* kv_image_of_coded(const OS_IMAGE_REQUEST* r, const void* data, uint32_t size, uint32_t kinds) {
  if (!r || !r->pool || !data || !size) return nullptr;
  auto* image = new (std::nothrow) OS_IMAGE();
  if (!image) return nullptr;
  image->pool = r->pool;
  image->flags = r->flags;
  HDC dc = r->dc ? r->dc : GetDC(nullptr);
  int32_t done = (kinds & KV_CODED_GIF) && osGifDecode(r->pool, nullptr, dc, data, size, image);
  if (!done && (kinds & KV_CODED_JPEG)) {
    discard(image);
    image->flags = r->flags;
    done = osJpegDecode(r->pool, nullptr, dc, data, size, image);
  }
  if (!r->dc) ReleaseDC(nullptr, dc);
  if (!done) {
    discard(image);
    delete image;
    return nullptr;
  }
  image->has_transparent = (image->flags & OS_IMAGE_TRANSPARENT) != 0;
  const bool own_size = (r->flags & OS_IMAGE_ORIGINAL_SIZE) || r->width <= 0 || r->height <= 0;
  image->width = own_size ? image->natural_width : r->width;
  image->height = own_size ? image->natural_height : r->height;
  if (!own_size && !image->first_frame &&
      (image->width != image->natural_width || image->height != image->natural_height)) {
    if (HBITMAP stretched = osStretchedBitmap(image->bitmap, image->width, image->height)) {
      DeleteObject(image->bitmap);
      image->bitmap = stretched;
    }
  }
  return image;
}

OS_IMAGE* kv_image_of_coded_file(const OS_IMAGE_REQUEST* r) {
  const uint32_t kind = r ? kind_of_name(r->name) : 0;
  if (!kind) return nullptr;
  std::vector<BYTE> data;
  if (kv_read_library_entry(r->pool, r->library_list, r->name, &data))
    if (OS_IMAGE* image = kv_image_of_coded(r, data.data(), (uint32_t)data.size(), kind)) return image;
  data.clear();
  return read_file(r->name, &data) ? kv_image_of_coded(r, data.data(), (uint32_t)data.size(), kind) : nullptr;
}

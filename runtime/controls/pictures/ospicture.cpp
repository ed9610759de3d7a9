// Loading a picture into a record: the kind chosen from the name's
// extension, a metafile, GIF or JPEG reader for their kinds, and the
// Windows bitmap reader for the rest and whenever another reader fails.
// Library entries are read before files.
#include <string.h>

#include "kvcrt.h"
#include "osgif.h"
#include "osjpeg.h"
#include "picture_entry.h"
#include "picture_meta.h"
#include "picture_read.h"

namespace {

// Turns a picture name or memory block into a filled record. A name is trimmed and its extension
// picks the first reader; if that reader fails, control falls through to the Windows bitmap
// reader, so a wrongly named bitmap still loads. Readers fill the record directly, and blocks read
// for a decoder are freed here once it returns. A memory block has no name to go by and is tried
// as a bitmap only.
constexpr int kNameLength = 260;

// The kind of a picture name: by the text after its last full stop.
int kind_of(const char* name) {
  // The comparison ignores case, so "logo.GIF" is a GIF. In "dir.gif\logo" the text after the full
  // stop is "gif\logo", which matches nothing and gives the unknown kind.
  const char* dot = (const char*)_mbsrchr((const unsigned char*)name, '.');
  if (!dot) return kKvPictureUnknown;
  const char* ext = dot + 1;
  if (!_stricmp(ext, "bmp") || !_stricmp(ext, "rle")) return kKvPictureBitmap;
  if (!_stricmp(ext, "wmf")) return kKvPictureMetafile;
  if (!_stricmp(ext, "gif")) return kKvPictureGif;
  if (!_stricmp(ext, "jpg") || !_stricmp(ext, "jpeg")) return kKvPictureJpeg;
  return kKvPictureUnknown;
}

// No cleanup is needed here: a failed read leaves nothing allocated, and kv_dib_to_image either
// moves the DIB's blocks into the record or frees them.
bool bitmap_from(KvPicSource& source, bool whole, HDC dc, OS_IMAGE* image) {
  KvDib dib;
  return kv_bmp_read(image->pool, image->subpool, &source, whole, &dib) && kv_dib_to_image(dc, &dib, image);
}

bool load_metafile(HDC dc, const char* name, char** library_list, obThis* runtime, OS_IMAGE* image) {
  auto* meta = (OS_METAFILE*)kvstg_alc(image->pool, sizeof(OS_METAFILE), image->subpool);
  if (!meta) return false;
  *meta = OS_METAFILE{};
  bool done = false;
  uint32_t size = 0;
  if (void* data = kv_read_entry_data(image->pool, image->subpool, library_list, name, runtime, &size)) {
    done = kv_meta_read_memory(dc, data, size, meta);
    kvstg_fee(image->pool, data);
  }
  // The file is tried when there is no entry and also when the entry's data is no metafile.
  if (!done) done = kv_meta_read_file(dc, name, meta);
  if (!done) {
    kvstg_fee(image->pool, meta);
    return false;
  }
  // The record changes only after success, so a failed attempt leaves it of raster kind for the
  // bitmap reader.
  image->kind = OS_IMAGE_KIND_METAFILE;
  image->flags |= OS_IMAGE_METAFILE;
  image->metafile = meta;
  image->natural_width = meta->width;
  image->natural_height = meta->height;
  return true;
}

// Takes over data and frees it whatever the decoder answers. Null counts as not decoded, so a
// failed read can be passed straight in.
bool decode_block(KvDecoder decode, HDC dc, void* data, uint32_t size, OS_IMAGE* image) {
  if (!data) return false;
  const bool done = decode(image->pool, image->subpool, dc, data, size, image) != 0;
  kvstg_fee(image->pool, data);
  return done;
}

}  // namespace

KvDecoder kv_picture_decoder(int kind) {
  switch (kind) {
    case kKvPictureGif: return osGifDecode;
    case kKvPictureJpeg: return osJpegDecode;
    default: return nullptr;
  }
}

int32_t KVAPI osLoadPicture(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const char* name, OS_IMAGE* image,
                            char** library_list, int32_t, int32_t, int32_t, obThis* runtime) {
  if (!pool || !image || !name || !*name) return 0;
  char path[kNameLength + 1];
  // strncpy adds no terminator when the name fills the length, hence the next line. Longer names
  // are cut to 260 bytes.
  strncpy(path, name, kNameLength);
  path[kNameLength] = 0;
  // Trailing spaces would spoil the extension comparison: "logo.gif  " becomes "logo.gif". A name
  // that still starts with a space is refused below.
  for (size_t n = strlen(path); n && path[n - 1] == ' ';) path[--n] = 0;
  if (!path[0] || path[0] == ' ') return 0;
  image->pool = pool;
  image->subpool = subpool;
  image->kind = OS_IMAGE_KIND_RASTER;
  const int kind = kind_of(path);
  if (kind == kKvPictureMetafile && load_metafile(dc, path, library_list, runtime, image)) return 1;
  if (KvDecoder decode = kv_picture_decoder(kind)) {
    // The block is read before its size is passed on.
    uint32_t size = 0;
    void* data = library_list ? kv_read_entry_data(pool, subpool, library_list, path, runtime, &size) : nullptr;
    if (decode_block(decode, dc, data, size, image)) return 1;
    data = kv_read_file_data(pool, subpool, path, &size);
    if (decode_block(decode, dc, data, size, image)) return 1;
  }
  if (library_list) {
    KvEntrySource entry;
    if (entry.open(pool, library_list, path, runtime) && bitmap_from(entry, false, dc, image)) return 1;
  }
  KvFileSource file;
  return file.open(pool, subpool, path) && bitmap_from(file, false, dc, image) ? 1 : 0;
}

// Passes whole as true, so the pixel data named by the bitmap's file-size field must all lie
// within size.
int32_t KVAPI osLoadPictureMemory(KVSTG_POOL* pool, KVSTG_SUBPOOL* subpool, HDC dc, const void* data,
                                  OS_IMAGE* image, uint32_t size) {
  if (!pool || !image || !data) return 0;
  image->pool = pool;
  image->subpool = subpool;
  KvMemorySource source(data, size);
  return bitmap_from(source, true, dc, image) ? 1 : 0;
}

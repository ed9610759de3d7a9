// Windows metafiles: placeable ones (a 22-byte header with the bounding box
// and units per inch before the metafile) from files and memory, plain ones
// from files only; played into a rectangle through an anisotropic mapping.
#include "picture_meta.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "picture_entry.h"

namespace {

constexpr int kPlainSize = 200;

uint32_t u32(const uint8_t* p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24; }
uint16_t u16(const uint8_t* p) { return (uint16_t)(p[0] | p[1] << 8); }

void read_headers(const uint8_t* p, OS_METAFILE* m) {
  m->placeable = OS_PLACEABLE_HEADER{u32(p),          u16(p + 4),  (int16_t)u16(p + 6), (int16_t)u16(p + 8),
                                     (int16_t)u16(p + 10), (int16_t)u16(p + 12), u16(p + 14), u32(p + 16),
                                     u16(p + 20)};
  const uint8_t* h = p + 22;
  m->header = OS_METAHEADER{u16(h), u16(h + 2), u16(h + 4), u32(h + 6), u16(h + 10), u32(h + 12), u16(h + 16)};
}

// The metafile of the bits after a placeable header, and its size in pixels
// of dc: none for metafile types other than 1 and 2, and none for 0 units
// per inch.
bool make_placeable(HDC dc, uint8_t* bits, uint32_t size, OS_METAFILE* m) {
  // Metafiles of other types play as memory metafiles.
  if (m->header.type != 1 && m->header.type != 2) bits[0] = 1, bits[1] = 0;
  m->metafile = SetMetaFileBitsEx(size, bits);
  if (!m->metafile) return false;
  if (m->header.type != 1 && m->header.type != 2) return true;
  m->is_placeable = 1;
  const int inch = m->placeable.units_per_inch;
  if (!inch) return true;
  HDC screen = dc ? nullptr : GetDC(nullptr);
  HDC ref = dc ? dc : screen;
  m->width = MulDiv(abs(m->placeable.right - m->placeable.left), GetDeviceCaps(ref, LOGPIXELSX), inch);
  m->height = MulDiv(abs(m->placeable.bottom - m->placeable.top), GetDeviceCaps(ref, LOGPIXELSY), inch);
  if (screen) ReleaseDC(nullptr, screen);
  return true;
}

}  // namespace

bool kv_meta_read_memory(HDC dc, const void* data, uint32_t size, OS_METAFILE* m) {
  *m = OS_METAFILE{};
  const auto* p = (const uint8_t*)data;
  if (!p || size < 40 || u32(p) != kKvPlaceableKey) return false;
  read_headers(p, m);
  const uint64_t bytes = (uint64_t)m->header.size_words * 2;
  if (bytes < 18 || bytes > size - 22) return false;
  std::vector<uint8_t> bits(p + 22, p + 22 + bytes);
  return make_placeable(dc, bits.data(), (uint32_t)bytes, m);
}

bool kv_meta_read_file(HDC dc, const char* path, OS_METAFILE* m) {
  *m = OS_METAFILE{};
  KVSTG_POOL* pool = kvstg_begin(0);
  bool done = false;
  {
    KvFileSource file;
    uint8_t head[40];
    if (file.open(pool, nullptr, path) && file.read(head, 4) == 4) {
      if (u32(head) != kKvPlaceableKey) {
        m->metafile = GetMetaFileA(path);
        m->width = m->height = m->metafile ? kPlainSize : 0;
        done = m->metafile != nullptr;
      } else if (file.read(head + 4, 36) == 36) {
        read_headers(head, m);
        // The metafile cannot be longer than the file.
        const uint64_t bytes = (uint64_t)m->header.size_words * 2, size = osFileSize(&file.file);
        if (bytes >= 18 && size >= 22 && bytes <= size - 22) {
          if (auto* bits = (uint8_t*)kvstg_alc(pool, (DWORD)bytes, nullptr)) {
            memcpy(bits, head + 22, 18);
            if (file.read(bits + 18, (uint32_t)bytes - 18) == bytes - 18) done = make_placeable(dc, bits, (uint32_t)bytes, m);
            kvstg_fee(pool, bits);
          }
        }
      }
    }
  }
  kvstg_end(pool);
  if (!done) kv_meta_delete(m);
  return done;
}

void kv_meta_play(const OS_METAFILE* m, HDC dc, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!m || !m->metafile || !dc) return;
  const int saved = SaveDC(dc);
  HRGN target = CreateRectRgn(x, y, x + width, y + height);
  HRGN earlier = CreateRectRgn(0, 0, 0, 0);
  const bool had_clip = GetClipRgn(dc, earlier) == 1;
  if (had_clip) CombineRgn(target, target, earlier, RGN_AND);
  SelectClipRgn(dc, target);
  SetMapMode(dc, MM_ANISOTROPIC);
  if (m->is_placeable) {
    const OS_PLACEABLE_HEADER& p = m->placeable;
    SetWindowOrgEx(dc, p.left, p.top, nullptr);
    SetWindowExtEx(dc, abs(p.left) + abs(p.right), abs(p.top) + abs(p.bottom), nullptr);
  } else {
    SetWindowOrgEx(dc, x, y, nullptr);
    SetWindowExtEx(dc, width, height, nullptr);
  }
  SetViewportOrgEx(dc, x, y, nullptr);
  SetViewportExtEx(dc, width, height, nullptr);
  // A plain metafile plays in its own coordinates.
  if (!m->is_placeable) SetMapMode(dc, MM_TEXT);
  PlayMetaFile(dc, m->metafile);
  SelectClipRgn(dc, had_clip ? earlier : nullptr);
  DeleteObject(target);
  DeleteObject(earlier);
  RestoreDC(dc, saved);
}

void kv_meta_delete(OS_METAFILE* m) {
  if (m->metafile) DeleteMetaFile(m->metafile);
  m->metafile = nullptr;
}

int32_t KVAPI osImageMetaEnumProc(HDC dc, HANDLETABLE* table, METARECORD* record, int32_t objects, LPARAM) {
  PlayMetaFileRecord(dc, table, record, (UINT)objects);
  return 1;
}

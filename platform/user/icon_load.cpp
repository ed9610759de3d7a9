// Images of a module's resources: bitmaps, and icons and cursors from their
// groups (RT_GROUP_ICON, RT_GROUP_CURSOR), a directory of the images of one
// picture in several sizes, of which the nearest to the size asked is
// loaded. LR_SHARED hands out one handle for each image, kept until the end.
// With LR_LOADFROMFILE the name is that of a .bmp, .ico or .cur file.
#include <stdlib.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>
#include <vector>

#include "errhandlingapi.h"
#include "kvplat_picture.h"
#include "libloaderapi.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_icons.h"

namespace {

const BYTE* resource(HINSTANCE module, LPCSTR name, LPCSTR type, DWORD* size) {
  HRSRC res = FindResourceA(module, name, type);
  if (!res) return nullptr;
  *size = SizeofResource(module, res);
  return static_cast<const BYTE*>(LockResource(LoadResource(module, res)));
}

WORD word_at(const BYTE* p) { return (WORD)(p[0] | p[1] << 8); }

// A group directory: a 6-byte header, then 14-byte entries. An icon entry:
// BYTE width, height, colours, reserved (0 means 256), WORD planes, bit
// count, DWORD bytes, WORD id. A cursor entry: WORD width, height (of both
// masks), planes, bit count, DWORD bytes, WORD id. The id of the image
// nearest to cx x cy, 0 when the group holds none.
WORD nearest_image(const BYTE* group, DWORD size, bool cursor, int cx, int cy) {
  if (size < 6 || word_at(group + 2) != (cursor ? 2 : 1)) return 0;
  const DWORD count = std::min<DWORD>(word_at(group + 4), (size - 6) / 14);
  if (!count) return 0;
  std::vector<WmImageEntry> entries;
  for (DWORD i = 0; i < count; ++i) {
    const BYTE* p = group + 6 + 14 * i;
    if (cursor)
      entries.push_back(WmImageEntry{word_at(p), word_at(p + 2) / 2, word_at(p + 6), word_at(p + 12)});
    else
      entries.push_back(WmImageEntry{p[0] ? p[0] : 256, p[1] ? p[1] : 256, word_at(p + 6), word_at(p + 12)});
  }
  return (WORD)wm_nearest_image(entries.data(), count, cx, cy)->index;
}

std::mutex g_shared_lock;
// The shared handles by module, kind and image id.
std::map<std::tuple<HINSTANCE, bool, WORD>, HICON>& shared_images() {
  static auto& map = *new std::map<std::tuple<HINSTANCE, bool, WORD>, HICON>;
  return map;
}

// As the process ends the shared images go, before the drawing module's
// handle table (made before the first image, so gone after this runs).
void free_shared_images() {
  std::lock_guard<std::mutex> hold(g_shared_lock);
  for (auto& [key, h] : shared_images()) wm_icon_free(wm_icon_take_shared(h));
  shared_images().clear();
}

// Scales the record's bitmaps to width x height.
void scale(IconRecord* r, int width, int height) {
  const bool mono = !r->color;
  HBITMAP mask = wm_copy_bitmap(r->mask, width, mono ? 2 * height : height);
  HBITMAP color = mono ? nullptr : wm_copy_bitmap(r->color, width, height);
  if (!mask || (!mono && !color)) {
    if (mask) DeleteObject(mask);
    if (color) DeleteObject(color);
    return;
  }
  DeleteObject(r->mask);
  if (r->color) DeleteObject(r->color);
  r->hotspot_x = r->hotspot_x * (DWORD)width / (DWORD)r->width;
  r->hotspot_y = r->hotspot_y * (DWORD)height / (DWORD)r->height;
  r->mask = mask, r->color = color, r->width = width, r->height = height;
}

// The size asked: LR_DEFAULTSIZE makes 0 the system's size; one side given
// makes a square.
void asked_size(bool cursor, UINT load, int* cx, int* cy) {
  if (!*cx && (load & LR_DEFAULTSIZE)) *cx = GetSystemMetrics(cursor ? SM_CXCURSOR : SM_CXICON);
  if (!*cy && (load & LR_DEFAULTSIZE)) *cy = GetSystemMetrics(cursor ? SM_CYCURSOR : SM_CYICON);
  if (!*cy) *cy = *cx;
  if (!*cx) *cx = *cy;
}

// The image's own size unless another was asked.
HICON finish(IconRecord* record, int cx, int cy, bool shared) {
  if ((cx && cx != record->width) || (cy && cy != record->height))
    scale(record, cx ? cx : record->width, cy ? cy : record->height);
  record->shared = shared;
  return wm_icon_add(record);
}

HICON load_icon(HINSTANCE module, LPCSTR name, bool cursor, int cx, int cy, UINT load) {
  asked_size(cursor, load, &cx, &cy);
  DWORD size = 0;
  const BYTE* group = resource(module, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, &size);
  if (!group) return nullptr;
  WORD id = nearest_image(group, size, cursor, cx, cy);
  if (!id) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::unique_lock<std::mutex> hold(g_shared_lock, std::defer_lock);
  const auto key = std::make_tuple(module, cursor, id);
  if (load & LR_SHARED) {
    hold.lock();
    auto it = shared_images().find(key);
    if (it != shared_images().end()) return it->second;
  }
  const BYTE* image = resource(module, MAKEINTRESOURCEA(id), cursor ? RT_CURSOR : RT_ICON, &size);
  IconRecord* record = image ? wm_icon_of_image(image, size, !cursor) : nullptr;
  if (!record) return nullptr;
  HICON h = finish(record, cx, cy, load & LR_SHARED);
  if (load & LR_SHARED) {
    static const bool at_exit = atexit(free_shared_images) == 0;
    (void)at_exit;
    shared_images()[key] = h;
  }
  return h;
}

// A file's image is the caller's own: LR_SHARED does not apply to it.
HICON icon_of_file_bytes(const BYTE* data, DWORD size, bool cursor, int cx, int cy, UINT load) {
  asked_size(cursor, load, &cx, &cy);
  IconRecord* record = wm_icon_of_ico(data, size, cursor, cx, cy);
  return record ? finish(record, cx, cy, false) : nullptr;
}

HICON load_icon_file(LPCSTR path, bool cursor, int cx, int cy, UINT load) {
  std::vector<BYTE> bytes;
  if (!wm_read_image_file(path, &bytes)) return nullptr;
  return icon_of_file_bytes(bytes.data(), (DWORD)bytes.size(), cursor, cx, cy, load);
}

// A bitmap of its own size unless another was asked.
HBITMAP sized(HBITMAP b, int cx, int cy) {
  if (!b || (!cx && !cy)) return b;
  BITMAP bm;
  GetObjectA(b, sizeof bm, &bm);
  HBITMAP scaled = wm_copy_bitmap(b, cx ? cx : bm.bmWidth, cy ? cy : bm.bmHeight);
  DeleteObject(b);
  return scaled;
}

HBITMAP load_bitmap_file(LPCSTR path, int cx, int cy) {
  std::vector<BYTE> bytes;
  if (!wm_read_image_file(path, &bytes)) return nullptr;
  return sized(wm_bitmap_of_bmp(bytes.data(), (DWORD)bytes.size()), cx, cy);
}

}  // namespace

const WmImageEntry* wm_nearest_image(const WmImageEntry* entries, DWORD count, int cx, int cy) {
  const WmImageEntry* best = nullptr;
  long best_distance = 0;
  for (DWORD i = 0; i < count; ++i) {
    const WmImageEntry& e = entries[i];
    if (!cx) cx = e.width, cy = e.height;
    long distance = labs(e.width - cx) + labs(e.height - cy);
    if (!best || distance < best_distance || (distance == best_distance && e.bits > best->bits))
      best = &e, best_distance = distance;
  }
  return best;
}

HICON kvplat_icon_of_ico(const BYTE* data, DWORD size, BOOL icon, int cx, int cy) {
  if (!data || cx < 0 || cy < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return icon_of_file_bytes(data, size, !icon, cx, cy, LR_DEFAULTSIZE);
}

HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
  if (cx < 0 || cy < 0 || (fuLoad & LR_LOADFROMFILE && !name)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  if (fuLoad & LR_LOADFROMFILE) {
    switch (type) {
      case IMAGE_BITMAP: return load_bitmap_file(name, cx, cy);
      case IMAGE_ICON: return load_icon_file(name, false, cx, cy, fuLoad);
      case IMAGE_CURSOR: return load_icon_file(name, true, cx, cy, fuLoad);
      default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
    }
  }
  switch (type) {
    case IMAGE_BITMAP: return sized(LoadBitmapA(hInst, name), cx, cy);
    case IMAGE_ICON: return load_icon(hInst, name, false, cx, cy, fuLoad);
    case IMAGE_CURSOR: return load_icon(hInst, name, true, cx, cy, fuLoad);
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HICON WINAPI LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (hInstance) return load_icon(hInstance, lpIconName, false, 0, 0, LR_SHARED | LR_DEFAULTSIZE);
  HICON shared = wm_system_icon(lpIconName);
  if (!shared) SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return shared;
}

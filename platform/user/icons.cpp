// The icons and cursors made at run time: their records, each the target of
// its handle, are kept in one set so that a handle can be told from any
// other value. Made from masks (CreateIconIndirect) or resource images,
// of device planes (CreateIcon, CreateCursor), taken apart (GetIconInfo),
// copied (CopyIcon) and freed (DestroyIcon, DestroyCursor).
#include <string.h>

#include <mutex>
#include <unordered_set>
#include <vector>

#include "errhandlingapi.h"
#include "kvplat_dib.h"
#include "winerror.h"
#include "wingdi.h"
#include "wm_icons.h"
#include "wm_state.h"

namespace {

std::mutex g_icons_lock;
std::unordered_set<const IconRecord*>& icons() {
  // Never destroyed: shared handles live until the process ends.
  static auto& set = *new std::unordered_set<const IconRecord*>;
  return set;
}

BOOL invalid_handle() {
  SetLastError(ERROR_INVALID_CURSOR_HANDLE);
  return FALSE;
}

// A header of a 1-bpp DIB whose 0 is black and 1 white, of width x height (bottom-up).
struct MonoInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colours[2];
};
MonoInfo mono_info(LONG width, LONG height) {
  return MonoInfo{{sizeof(BITMAPINFOHEADER), width, height, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
                  {{0, 0, 0, 0}, {255, 255, 255, 0}}};
}

BOOL destroy(HICON h) {
  if (!icon_record(h)) return invalid_handle();
  IconRecord* record = nullptr;
  {
    std::lock_guard<std::mutex> hold(g_icons_lock);
    auto it = icons().find((const IconRecord*)h);
    if (it != icons().end() && !(*it)->shared) {
      icons().erase(it);
      record = (IconRecord*)h;
    }
  }
  // A shared handle stays for its other users.
  if (record) wm_icon_free(record);
  return TRUE;
}

}  // namespace

HICON wm_icon_add(IconRecord* record) {
  std::lock_guard<std::mutex> hold(g_icons_lock);
  icons().insert(record);
  return (HICON)record;
}

IconRecord* wm_icon_take_shared(HICON h) {
  std::lock_guard<std::mutex> hold(g_icons_lock);
  icons().erase((const IconRecord*)h);
  return (IconRecord*)h;
}

void wm_icon_free(IconRecord* record) {
  if (record->mask) DeleteObject(record->mask);
  if (record->color) DeleteObject(record->color);
  delete record;
}

const IconRecord* icon_record(HICON h) {
  if (const IconRecord* system = wm_system_cursor_record(h)) return system;
  std::lock_guard<std::mutex> hold(g_icons_lock);
  return icons().count((const IconRecord*)h) ? (const IconRecord*)h : nullptr;
}

HBITMAP wm_copy_bitmap(HBITMAP src, int width, int height) {
  BITMAP bm;
  if (GetObjectType(src) != OBJ_BITMAP || !GetObjectA(src, sizeof bm, &bm)) return nullptr;
  if (!width) width = bm.bmWidth, height = bm.bmHeight;
  HDC screen = GetDC(nullptr);
  HDC from = CreateCompatibleDC(screen), to = CreateCompatibleDC(screen);
  HBITMAP copy = bm.bmBitsPixel == 1 ? CreateBitmap(width, height, 1, 1, nullptr)
                                     : CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old_from = SelectObject(from, src), old_to = SelectObject(to, copy);
  BOOL done = old_from && old_to && StretchBlt(to, 0, 0, width, height, from, 0, 0, bm.bmWidth, bm.bmHeight, SRCCOPY);
  SelectObject(from, old_from);
  SelectObject(to, old_to);
  DeleteDC(from);
  DeleteDC(to);
  ReleaseDC(nullptr, screen);
  if (!done && copy) DeleteObject(copy), copy = nullptr;
  return copy;
}

// UNFINISHED: PNG images (the 256 x 256 entries of icon groups) are not
// read; they answer ERROR_INVALID_PARAMETER.
IconRecord* wm_icon_of_image(const BYTE* data, DWORD size, BOOL icon) {
  DWORD hotspot_x = 0, hotspot_y = 0;
  if (!icon) {
    if (size < 4) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    hotspot_x = data[0] | data[1] << 8;
    hotspot_y = data[2] | data[3] << 8;
    data += 4, size -= 4;
  }
  DWORD bits_size = 0;
  const DWORD header = kvplat_dib_size(data, size, DIB_RGB_COLORS, &bits_size);
  if (!header) return nullptr;
  BITMAPINFOHEADER head;
  memcpy(&head, data, sizeof head);
  const LONG width = head.biWidth, height = head.biHeight / 2;
  const UINT bpp = head.biBitCount;
  const DWORD xor_stride = ((DWORD)width * bpp + 31) / 32 * 4, and_stride = ((DWORD)width + 31) / 32 * 4;
  if (head.biSize != sizeof head || head.biCompression != BI_RGB || width <= 0 || height <= 0 ||
      (uint64_t)(xor_stride + and_stride) * (DWORD)height > size - header)
    return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  const BYTE* xor_bits = data + header;
  const BYTE* and_bits = xor_bits + xor_stride * (DWORD)height;
  // An icon's hot spot is its centre.
  if (icon) hotspot_x = (DWORD)width / 2, hotspot_y = (DWORD)height / 2;
  IconRecord* record = new IconRecord{icon, (int)width, (int)height, hotspot_x, hotspot_y, nullptr, nullptr, FALSE};
  if (bpp == 1) {
    // Monochrome: one mask of twice the height, the AND mask above the XOR
    // one, as the image's rows lie bottom-up.
    MonoInfo both = mono_info(width, 2 * height);
    record->mask = CreateDIBitmap(nullptr, &both.header, CBM_INIT, xor_bits, (BITMAPINFO*)&both, DIB_RGB_COLORS);
  } else {
    std::vector<BYTE> info(data, data + header);
    ((BITMAPINFOHEADER*)info.data())->biHeight = height;
    ((BITMAPINFOHEADER*)info.data())->biSizeImage = 0;
    MonoInfo mask = mono_info(width, height);
    HDC screen = GetDC(nullptr);
    record->color = CreateDIBitmap(screen, (BITMAPINFOHEADER*)info.data(), CBM_INIT, xor_bits, (BITMAPINFO*)info.data(),
                                   DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    record->mask = CreateDIBitmap(nullptr, &mask.header, CBM_INIT, and_bits, (BITMAPINFO*)&mask, DIB_RGB_COLORS);
  }
  if (!record->mask || (bpp != 1 && !record->color)) {
    wm_icon_free(record);
    return SetLastError(ERROR_NOT_ENOUGH_MEMORY), nullptr;
  }
  return record;
}

HICON WINAPI CreateIconIndirect(PICONINFO piconinfo) {
  BITMAP mask;
  if (!piconinfo || GetObjectType(piconinfo->hbmMask) != OBJ_BITMAP ||
      !GetObjectA(piconinfo->hbmMask, sizeof mask, &mask)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool mono = !piconinfo->hbmColor;
  const int width = (int)mask.bmWidth, height = (int)(mono ? mask.bmHeight / 2 : mask.bmHeight);
  // An icon's hot spot is its centre.
  IconRecord* record = new IconRecord{piconinfo->fIcon,
                                      width,
                                      height,
                                      piconinfo->fIcon ? (DWORD)width / 2 : piconinfo->xHotspot,
                                      piconinfo->fIcon ? (DWORD)height / 2 : piconinfo->yHotspot,
                                      wm_copy_bitmap(piconinfo->hbmMask, 0, 0),
                                      mono ? nullptr : wm_copy_bitmap(piconinfo->hbmColor, width, height),
                                      FALSE};
  if (!record->mask || (!mono && !record->color)) {
    wm_icon_free(record);
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return wm_icon_add(record);
}

namespace {

// An icon or cursor of planes whose rows are padded to 16 bits: a
// monochrome one keeps the AND rows above the XOR rows in one mask.
HICON of_planes(BOOL icon, DWORD hot_x, DWORD hot_y, int width, int height, int planes, int bpp, const BYTE* and_bits,
                const BYTE* xor_bits) {
  if (width <= 0 || height <= 0 || width > 1024 || height > 1024 || !and_bits || !xor_bits) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const bool mono = planes == 1 && bpp == 1;
  const size_t mask_bytes = (size_t)((width + 15) / 16 * 2) * (size_t)height;
  HBITMAP mask = nullptr, color = nullptr;
  if (mono) {
    std::vector<BYTE> both(and_bits, and_bits + mask_bytes);
    both.insert(both.end(), xor_bits, xor_bits + mask_bytes);
    mask = CreateBitmap(width, 2 * height, 1, 1, both.data());
  } else {
    mask = CreateBitmap(width, height, 1, 1, and_bits);
    color = CreateBitmap(width, height, (UINT)planes, (UINT)bpp, xor_bits);
  }
  HICON made = nullptr;
  if (mask && (mono || color)) {
    ICONINFO info{icon, hot_x, hot_y, mask, color};
    made = CreateIconIndirect(&info);
  } else {
    SetLastError(ERROR_INVALID_PARAMETER);
  }
  if (mask) DeleteObject(mask);
  if (color) DeleteObject(color);
  return made;
}

}  // namespace

HICON WINAPI CreateIcon(HINSTANCE, int nWidth, int nHeight, BYTE cPlanes, BYTE cBitsPixel, const BYTE* lpbANDbits,
                        const BYTE* lpbXORbits) {
  return of_planes(TRUE, 0, 0, nWidth, nHeight, cPlanes, cBitsPixel, lpbANDbits, lpbXORbits);
}

HCURSOR WINAPI CreateCursor(HINSTANCE, int xHotSpot, int yHotSpot, int nWidth, int nHeight, const void* pvANDPlane,
                            const void* pvXORPlane) {
  if (xHotSpot < 0 || yHotSpot < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return of_planes(FALSE, (DWORD)xHotSpot, (DWORD)yHotSpot, nWidth, nHeight, 1, 1, (const BYTE*)pvANDPlane,
                   (const BYTE*)pvXORPlane);
}

BOOL WINAPI GetIconInfo(HICON hIcon, PICONINFO piconinfo) {
  const IconRecord* r = icon_record(hIcon);
  if (!r) return invalid_handle();
  if (!piconinfo) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *piconinfo = ICONINFO{r->icon, r->hotspot_x, r->hotspot_y, r->mask ? wm_copy_bitmap(r->mask, 0, 0) : nullptr,
                        r->color ? wm_copy_bitmap(r->color, 0, 0) : nullptr};
  return TRUE;
}

// The copy has bitmaps of its own and is never shared, so that its user
// destroys it whatever the original was.
HICON WINAPI CopyIcon(HICON hIcon) {
  const IconRecord* r = icon_record(hIcon);
  if (!r) return invalid_handle(), nullptr;
  IconRecord* copy = new IconRecord{*r};
  copy->shared = FALSE;
  copy->mask = r->mask ? wm_copy_bitmap(r->mask, 0, 0) : nullptr;
  copy->color = r->color ? wm_copy_bitmap(r->color, 0, 0) : nullptr;
  if ((r->mask && !copy->mask) || (r->color && !copy->color)) {
    wm_icon_free(copy);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  return wm_icon_add(copy);
}

BOOL WINAPI DestroyIcon(HICON hIcon) { return destroy(hIcon); }

BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return destroy(hCursor); }

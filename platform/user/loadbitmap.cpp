// Bitmaps from a module's bitmap resources (a null module: the system
// bitmaps, else the program's own): the resource is a packed DIB, made into
// a bitmap of the screen's format.
#include "errhandlingapi.h"
#include "kvplat_dib.h"
#include "libloaderapi.h"
#include "winerror.h"
#include "wingdi.h"
#include "winuser.h"
#include "wm_icons.h"

HBITMAP wm_bitmap_of_dib(const void* packed, DWORD size) {
  DWORD bits_size = 0;
  const DWORD header = packed ? kvplat_dib_size(packed, size, DIB_RGB_COLORS, &bits_size) : 0;
  if (!header || bits_size > size - header) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const BITMAPINFO* info = static_cast<const BITMAPINFO*>(packed);
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateDIBitmap(screen, &info->bmiHeader, CBM_INIT, static_cast<const BYTE*>(packed) + header, info,
                                  DIB_RGB_COLORS);
  ReleaseDC(nullptr, screen);
  return bitmap;
}

HBITMAP WINAPI LoadBitmapA(HINSTANCE hInstance, LPCSTR lpBitmapName) {
  if (!hInstance)
    if (HBITMAP system = wm_system_bitmap(lpBitmapName)) return system;
  HRSRC res = FindResourceA(hInstance, lpBitmapName, RT_BITMAP);
  if (!res) return nullptr;
  return wm_bitmap_of_dib(LockResource(LoadResource(hInstance, res)), SizeofResource(hInstance, res));
}

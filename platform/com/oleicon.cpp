// The icon of a class or a file as a metafile picture: the icon over its
// label, centred, in a picture as wide as the wider of the two.
#include <string.h>

#include <stdlib.h>

#include <string>
#include <utility>

#include "com_local.h"
#include "globalmem.h"
#include "libloaderapi.h"
#include "ole2.h"
#include "shellapi.h"
#include "winmuldiv.h"
#include "ole_text.h"
#include "winnls.h"

namespace {

const int kIcon = 32;      // pixels
const int kGap = 2;        // between icon and label
const int kHimetricPerInch = 2540;
const int kPixelsPerInch = 96;

// The icon drawn over white as a device-independent bitmap at (x, 0) of a
// metafile, which records bitmaps but not icons.
void draw_icon(HDC mdc, int x, HICON icon) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, kIcon, kIcon);
  ReleaseDC(nullptr, screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, kIcon, kIcon};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  DrawIcon(dc, 0, 0, icon);
  SelectObject(dc, old);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = kIcon;
  info.bmiHeader.biHeight = kIcon;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  std::string bits(static_cast<size_t>(kIcon * kIcon * 3), '\0');
  if (GetDIBits(dc, bitmap, 0, kIcon, bits.data(), &info, DIB_RGB_COLORS) == kIcon)
    StretchDIBits(mdc, x, 0, kIcon, kIcon, 0, 0, kIcon, kIcon, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

// The picture of `icon` over `label`; null when it cannot be made.
HGLOBAL icon_picture(HICON icon, const std::string& label) {
  // The label's size as the screen's font measures it.
  HDC screen = GetDC(nullptr);
  HGDIOBJ font = GetStockObject(DEFAULT_GUI_FONT);
  HGDIOBJ old = SelectObject(screen, font);
  SIZE text{};
  if (!label.empty()) GetTextExtentPoint32A(screen, label.c_str(), static_cast<int>(label.size()), &text);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  const int width = text.cx > kIcon ? text.cx : kIcon;
  const int height = kIcon + (label.empty() ? 0 : kGap + text.cy);

  HDC mdc = CreateMetaFileA(nullptr);
  if (!mdc) return nullptr;
  SetWindowOrgEx(mdc, 0, 0, nullptr);
  SetWindowExtEx(mdc, width, height, nullptr);
  draw_icon(mdc, (width - kIcon) / 2, icon);
  if (!label.empty()) {
    SelectObject(mdc, font);
    SetBkMode(mdc, TRANSPARENT);
    TextOutA(mdc, (width - text.cx) / 2, kIcon + kGap, label.c_str(), static_cast<int>(label.size()));
  }
  HMETAFILE mf = CloseMetaFile(mdc);
  if (!mf) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, sizeof(METAFILEPICT));
  if (!block) {
    DeleteMetaFile(mf);
    return nullptr;
  }
  auto* pict = static_cast<METAFILEPICT*>(GlobalLock(block));
  pict->mm = MM_ANISOTROPIC;
  pict->xExt = MulDiv(width, kHimetricPerInch, kPixelsPerInch);
  pict->yExt = MulDiv(height, kHimetricPerInch, kPixelsPerInch);
  pict->hMF = mf;
  GlobalUnlock(block);
  return block;
}

BOOL CALLBACK nth_group(HMODULE, LPSTR, LPSTR name, LONG_PTR state) {
  auto* want = reinterpret_cast<std::pair<LONG, LPSTR>*>(state);
  if (want->first-- > 0) return TRUE;
  want->second = name;
  return FALSE;
}

// The module's icon: index n >= 0 its n-th icon group, -id the group of
// that id; null without one.
HICON module_icon(HMODULE module, long index) {
  if (module == nullptr) return nullptr;
  LPSTR name = nullptr;
  if (index < 0) {
    name = MAKEINTRESOURCEA(static_cast<WORD>(-index));
  } else {
    std::pair<LONG, LPSTR> want{index, nullptr};
    EnumResourceNamesA(module, RT_GROUP_ICON, nth_group, reinterpret_cast<LONG_PTR>(&want));
    name = want.second;
  }
  return name ? static_cast<HICON>(LoadImageA(module, name, IMAGE_ICON, kIcon, kIcon, 0)) : nullptr;
}

BOOL CALLBACK count_group(HMODULE, LPSTR, LPSTR, LONG_PTR state) {
  ++*reinterpret_cast<UINT*>(state);
  return TRUE;
}

// The picture of the class's icon over `label`: the icon its DefaultIcon
// entry names ("module,index": index n >= 0 the module's n-th icon group,
// -id the group of that id; the module's name may be quoted), else the
// system's application icon.
HGLOBAL class_picture(REFCLSID clsid, const std::string& label) {
  std::string entry;
  HMODULE module = nullptr;
  HICON icon = nullptr;
  if (kvcom::class_value("CLSID\\" + kvcom::guid_text(*clsid) + "\\DefaultIcon", &entry)) {
    std::string path = entry;
    long index = 0;
    const size_t comma = entry.rfind(',');
    if (comma != std::string::npos) {
      char* end = nullptr;
      index = strtol(entry.c_str() + comma + 1, &end, 10);
      if (end && *end == '\0' && end != entry.c_str() + comma + 1) path = entry.substr(0, comma);
      else index = 0;
    }
    while (!path.empty() && path.back() == ' ') path.pop_back();
    if (path.size() >= 2 && path.front() == '"' && path.back() == '"') path = path.substr(1, path.size() - 2);
    module = path.empty() ? nullptr : LoadLibraryExA(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    icon = module_icon(module, index);
  }
  HGLOBAL picture = icon_picture(icon ? icon : LoadIconA(nullptr, IDI_APPLICATION), label);
  if (icon) DestroyIcon(icon);
  if (module) FreeLibrary(module);
  return picture;
}

}  // namespace

HGLOBAL WINAPI OleGetIconOfClass(REFCLSID rclsid, LPOLESTR lpszLabel, BOOL fUseTypeAsLabel) {
  if (!rclsid) return nullptr;
  std::string label;
  if (fUseTypeAsLabel || !lpszLabel) {
    // The short user type, which falls back to the full one.
    LPOLESTR type = nullptr;
    if (SUCCEEDED(OleRegGetUserType(rclsid, USERCLASSTYPE_SHORT, &type))) label = kvcom::narrow(type);
    CoTaskMemFree(type);
  } else {
    label = kvcom::narrow(lpszLabel);
  }
  return class_picture(rclsid, label);
}

HGLOBAL WINAPI OleGetIconOfFile(LPOLESTR lpszPath, BOOL fUseFileAsLabel) {
  if (!lpszPath) return nullptr;
  CLSID clsid{};
  const bool known = SUCCEEDED(GetClassFile(lpszPath, &clsid));
  std::string label;
  if (fUseFileAsLabel) {
    // The file's name without its directory.
    LPCOLESTR name = lpszPath;
    for (LPCOLESTR c = lpszPath; *c; ++c)
      if (*c == u'\\' || *c == u'/' || *c == u':') name = c + 1;
    label = kvcom::narrow(name);
  } else if (known) {
    LPOLESTR type = nullptr;
    if (SUCCEEDED(OleRegGetUserType(&clsid, USERCLASSTYPE_SHORT, &type))) label = kvcom::narrow(type);
    CoTaskMemFree(type);
  }
  return known ? class_picture(&clsid, label) : icon_picture(LoadIconA(nullptr, IDI_APPLICATION), label);
}

HICON WINAPI ExtractIconA(HINSTANCE, LPCSTR pszExeFileName, UINT nIconIndex) {
  if (pszExeFileName == nullptr) return nullptr;
  HMODULE module = LoadLibraryExA(pszExeFileName, nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) {
    // An icon file has one icon.
    if (nIconIndex == 0xFFFFFFFFu) {
      HICON probe = static_cast<HICON>(LoadImageA(nullptr, pszExeFileName, IMAGE_ICON, kIcon, kIcon, LR_LOADFROMFILE));
      if (probe == nullptr) return nullptr;
      DestroyIcon(probe);
      return reinterpret_cast<HICON>(1);
    }
    return nIconIndex == 0
               ? static_cast<HICON>(LoadImageA(nullptr, pszExeFileName, IMAGE_ICON, kIcon, kIcon, LR_LOADFROMFILE))
               : nullptr;
  }
  HICON icon = nullptr;
  if (nIconIndex == 0xFFFFFFFFu) {
    UINT count = 0;
    EnumResourceNamesA(module, RT_GROUP_ICON, count_group, reinterpret_cast<LONG_PTR>(&count));
    icon = reinterpret_cast<HICON>(static_cast<uintptr_t>(count));
  } else {
    icon = module_icon(module, static_cast<long>(static_cast<int>(nIconIndex)));
  }
  FreeLibrary(module);
  return icon;
}

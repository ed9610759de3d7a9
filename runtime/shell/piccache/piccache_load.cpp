// Loading the cache's pictures by name: stock names ending in "!" from the
// runtime library's resources or the system's pictures, special names from
// the session, anything else from files. A hit adds a holder; a name that
// loads nothing makes no entry.
#include <string.h>

#include "shell/api/fnrtctx.h"
#include "kvcrt.h"
#include "controls/api/ospicture.h"
#include "piccache_local.h"
#include "piccache_tables.h"
#include "shwinui.h"

namespace {

constexpr int32_t kNoSymbol = 300;  // the "nosymbol!" cursor and icon
constexpr int32_t kHyperLink = 301;

bool is(const char* name, const char* special) { return !_stricmp(name, special); }
bool stock_name(const char* name) { return strchr(name, '!') != nullptr; }
bool system_id(int32_t id) { return id >= 32512 && id <= 32651; }

// A picture and whether the cache must leave its handle alive.
struct Loaded {
  void* handle;
  int32_t shared;
  uint32_t transparent;
};

Loaded load_bitmap(obThis* C, HWND window, const char* name) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (int32_t id = stock_name(name) ? FN_ResGetBitmapID(name) : 0)
    return {LoadBitmapA(rt->library_instance, MAKEINTRESOURCEA(id)), 0, 0};
  OS_IMAGE picture{};
  picture.flags = OS_IMAGE_NO_DIB;
  HDC dc = GetDC(window);
  const int32_t loaded = osLoadPicture(rt->pool, nullptr, dc, name, &picture, rt->library_list, 0, 0, 0, C);
  ReleaseDC(window, dc);
  if (!loaded) return {};
  // Only bitmaps are kept: a metafile picture is given up.
  if (picture.kind == OS_IMAGE_KIND_METAFILE) {
    DeleteMetaFile(picture.metafile->metafile);
    kvstg_fee(rt->pool, picture.metafile);
  }
  kvstg_fee(rt->pool, picture.dib_bits);
  kvstg_fee(rt->pool, picture.dib_header);
  if (picture.palette) DeleteObject(picture.palette);
  if (!picture.bitmap) return {};
  return {picture.bitmap, 0,
          picture.flags & OS_IMAGE_TRANSPARENT ? (picture.transparent | FN_COLOR_TRANSPARENT) : 0};
}

Loaded load_cursor(obThis* C, HWND window, const char* name) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  if (is(name, "nosymbol!")) return {LoadCursorA(rt->library_instance, MAKEINTRESOURCEA(kNoSymbol)), 1, 0};
  if (is(name, "hyperlink!")) return {LoadCursorA(rt->library_instance, MAKEINTRESOURCEA(kHyperLink)), 1, 0};
  if (int32_t id = stock_name(name) ? FN_ResGetCursorID(name) : 0)
    return {LoadCursorA(system_id(id) ? nullptr : rt->library_instance, MAKEINTRESOURCEA(id)), 1, 0};
  return {osLoadCursor(rt->pool, 0, window, name, 0, rt->library_list), 0, 0};
}

// An icon at the default size (small: at the small icon size). "none!"
// is no icon, and no file of that name is looked for.
Loaded load_icon(obThis* C, HWND window, const char* name, bool small) {
  FN_RTCONTEXT* rt = fn_rt_context(C);
  const int cx = small ? GetSystemMetrics(SM_CXSMICON) : 0, cy = small ? GetSystemMetrics(SM_CYSMICON) : 0;
  auto library_icon = [&](int32_t id) {
    return small ? (HICON)LoadImageA(rt->library_instance, MAKEINTRESOURCEA(id), IMAGE_ICON, cx, cy, LR_SHARED)
                 : LoadIconA(rt->library_instance, MAKEINTRESOURCEA(id));
  };
  if (is(name, "application!") || (!small && is(name, "appicon!")))
    return {small ? rt->small_icon : rt->large_icon, 1, 0};
  if (is(name, "none!")) return {};
  if (is(name, "nosymbol!")) return {library_icon(kNoSymbol), 1, 0};
  if (int32_t id = stock_name(name) ? FN_ResGetIconID(name) : 0)
    return {system_id(id) ? LoadIconA(nullptr, MAKEINTRESOURCEA(id)) : library_icon(id), 1, 0};
  return {small ? osLoadIconEx(rt->pool, 0, window, name, 0, rt->library_list, cx, cy)
                : osLoadIcon(rt->pool, 0, window, name, 0, rt->library_list),
          0, 0};
}

// The cached handle of kind and name, loaded on a miss.
void* cached(obThis* C, HWND window, int32_t kind, const char* name) {
  if (!C || !fn_rt_context(C) || !name) return nullptr;
  if (FN_RESCACHE_ENTRY* hit = fn_cache_hit(C, kind, name)) return hit->handle;
  Loaded got{};
  switch (kind) {
    case FN_RES_BITMAP:
    case FN_RES_BITMAP3D:
      got = load_bitmap(C, window, name);
      if (got.handle && kind == FN_RES_BITMAP3D)
        shBitmapColorMap3D(fn_rt_context(C)->pool, nullptr, (HBITMAP)got.handle);
      break;
    case FN_RES_CURSOR: got = load_cursor(C, window, name); break;
    default: got = load_icon(C, window, name, kind == FN_RES_SMALLICON); break;
  }
  if (!got.handle) return nullptr;
  if (fn_cache_add(C, kind, got.handle, got.shared, got.transparent, name)) return got.handle;
  // Without an entry the handle would have no owner.
  if (!got.shared) {
    if (kind == FN_RES_CURSOR) DestroyCursor((HCURSOR)got.handle);
    else if (kind == FN_RES_ICON || kind == FN_RES_SMALLICON) DestroyIcon((HICON)got.handle);
    else DeleteObject(got.handle);
  }
  return nullptr;
}

}  // namespace

HBITMAP OBAPI FN_ResCreateBitmap(obThis* C, HWND window, const char* name) {
  return (HBITMAP)cached(C, window, FN_RES_BITMAP, name);
}

HBITMAP OBAPI FN_ResCreateBitmap3D(obThis* C, HWND window, const char* name) {
  return (HBITMAP)cached(C, window, FN_RES_BITMAP3D, name);
}

HCURSOR OBAPI FN_ResCacheCursor(obThis* C, HWND window, const char* name) {
  return (HCURSOR)cached(C, window, FN_RES_CURSOR, name);
}

HICON OBAPI FN_ResCacheIcon(obThis* C, HWND window, const char* name) {
  return (HICON)cached(C, window, FN_RES_ICON, name);
}

HICON OBAPI FN_ResCacheSmallIcon(obThis* C, HWND window, const char* name) {
  return (HICON)cached(C, window, FN_RES_SMALLICON, name);
}

uint32_t OBAPI FN_ResBitmapTransparent(obThis* C, HWND window, const char* name, int32_t three_d) {
  FN_RESCACHE_ENTRY* e = FN_ResCacheFind(C, three_d ? FN_RES_BITMAP3D : FN_RES_BITMAP, name);
  return e ? e->transparent : 0;
}

HICON OBAPI FN_ResCopyIcon(obThis* C, HWND window, HICON icon) { return CopyIcon(icon); }

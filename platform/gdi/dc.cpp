// Device contexts: creation, the saved states, the selection of objects and
// the attributes.
#include "dc.h"

#include "errhandlingapi.h"
#include "font.h"
#include "gdi_printer.h"
#include "stock.h"
#include "winerror.h"
#include "winsurface.h"
#include "metafile.h"

namespace kvgdi {
namespace {

// Creates and frees device contexts, swaps the objects selected into them, and reads and sets
// their attributes under the GDI lock. A DC's current state and its saved states hold raw pointers
// to pen, brush, font and bitmap, so wherever a state is copied or dropped the reference counts
// are moved by hand. Bitmaps also carry an owner, worked out anew after the states change, since
// it decides whether another DC may select the bitmap and whether it can be deleted. Setters and
// SelectObject look for a metafile DC first and record the call there instead.
void hold(const DcState& s) {
  for (Object* o : {(Object*)s.pen, (Object*)s.brush, (Object*)s.font, (Object*)s.bitmap})
    if (o) retain(o);
}

void let_go(const DcState& s) {
  for (Object* o : {(Object*)s.pen, (Object*)s.brush, (Object*)s.font, (Object*)s.bitmap})
    if (o) release(o);
}

// A bitmap belongs to the DC while one of the DC's states holds it.
void settle_owner(Dc* dc, Bitmap* b) {
  // RestoreDC passes null here for a DC that is not a memory DC, since such a DC has no bitmap
  // selected.
  if (!b) return;
  bool held = dc->st.bitmap == b;
  // A bitmap swapped out of the current state may still sit in a save. Without this search
  // DeleteObject would accept a bitmap that a later RestoreDC brings back.
  for (const DcState& s : dc->saved) held = held || s.bitmap == b;
  b->owner = held ? dc : nullptr;
}

// Puts obj in the slot and answers the handle of what was there. The slot must not be empty:
// make_dc fills pen, brush and font for every DC, and the bitmap for memory DCs only.
template <class T>
HGDIOBJ swap_in(T*& slot, T* obj) {
  T* old = slot;
  // Retaining before releasing matters when obj is already in the slot: its count goes up and down
  // again instead of touching zero.
  retain(obj);
  slot = obj;
  // The handle is read before the release, which may drop the last reference to old.
  HGDIOBJ h = old->handle;
  release(old);
  return h;
}

}  // namespace

Dc::~Dc() {
  // Every state's bitmap is let go of as owned by none before any state
  // releases its objects.
  if (st.bitmap) st.bitmap->owner = nullptr;
  for (const DcState& s : saved)
    if (s.bitmap) s.bitmap->owner = nullptr;
  let_go(st);
  for (const DcState& s : saved) let_go(s);
}

// Finds window and memory DCs alike, so a caller that needs one kind must check dc->type, as
// SelectObject does for bitmaps.
Dc* find_dc(HDC h) { return static_cast<Dc*>(find(h, OBJ_DC)); }

Dc* make_dc(int kind) {
  Dc* dc = new Dc(kind);
  dc->st.pen = static_cast<Pen*>(stock_object(BLACK_PEN));
  dc->st.brush = static_cast<Brush*>(stock_object(WHITE_BRUSH));
  dc->st.font = static_cast<Font*>(stock_object(SYSTEM_FONT));
  if (kind == OBJ_MEMDC) dc->st.bitmap = default_bitmap();  // shared, owned by none
  // The defaults were stored by plain assignment, so their references are taken here, to be given
  // back by swap_in, RestoreDC or the destructor.
  hold(dc->st);
  return open_handle(dc) ? dc : nullptr;
}

void free_dc(Dc* dc) { close_handle(dc); }

}  // namespace kvgdi

using namespace kvgdi;

HDC WINAPI CreateCompatibleDC(HDC hdc) {
  Lock lock(gdi_mutex());
  // A null hdc is accepted, but a handle that names no DC fails. Nothing is copied from hdc; the
  // new DC starts with the default state.
  if (hdc && !find_dc(hdc)) return nullptr;
  Dc* dc = make_dc(OBJ_MEMDC);
  return dc ? (HDC)dc->handle : nullptr;
}

BOOL WINAPI DeleteDC(HDC hdc) {
  // The printer hook runs before the lock is taken and before the handle is looked up, so it also
  // sees handles that turn out not to be DCs.
  if (const GDI_PRINTER_HOOKS* printer = gdi_printer_hooks()) printer->deleting_dc(hdc);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  // The window side must drop its link while the Dc still exists.
  if (dc->win) forget_window_dc(dc);
  free_dc(dc);
  return TRUE;
}

int WINAPI SaveDC(HDC hdc) {
  if (MetaDc* m = find_meta(hdc)) return meta_save(m);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return 0;
  // The copy pushed next shares the same object pointers, so it needs references of its own.
  hold(dc->st);
  dc->saved.push_back(dc->st);
  return (int)dc->saved.size();
}

BOOL WINAPI RestoreDC(HDC hdc, int nSavedDC) {
  if (MetaDc* m = find_meta(hdc)) return meta_restore(m, nSavedDC);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  int n = (int)dc->saved.size();
  // Negative numbers count from the newest save: with three saves, -1 gives level 3 and -3 gives
  // level 1, while -4 gives 0 and is refused.
  int level = nSavedDC < 0 ? n + nSavedDC + 1 : nSavedDC;
  if (nSavedDC == 0 || level < 1 || level > n) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::vector<Bitmap*> bitmaps{dc->st.bitmap};
  let_go(dc->st);
  // The references held by this save pass to the current state with the copy. That is why the loop
  // below starts at the save above it and does not let go of this one.
  dc->st = dc->saved[level - 1];
  for (int i = level; i < n; ++i) {
    bitmaps.push_back(dc->saved[i].bitmap);
    let_go(dc->saved[i]);
  }
  // The restored save goes too: restoring level 1 of 3 leaves none.
  dc->saved.resize(level - 1);
  // Ownership is settled only now, because settle_owner looks through dc->st and dc->saved, which
  // must already be in their final form.
  for (Bitmap* b : bitmaps)
    if (b != default_bitmap()) settle_owner(dc, b);
  return TRUE;
}

HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
  if (MetaDc* m = find_meta(hdc)) return meta_select(m, h);
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  Object* o = dc ? find(h, 0) : nullptr;
  if (!o) return nullptr;
  switch (o->type) {
    case OBJ_PEN: return swap_in(dc->st.pen, static_cast<Pen*>(o));
    case OBJ_BRUSH: return swap_in(dc->st.brush, static_cast<Brush*>(o));
    case OBJ_FONT: return swap_in(dc->st.font, static_cast<Font*>(o));
    // A region is copied into the clip rather than held, and the answer is the region type, not an
    // old handle. SelectClipRgn takes the GDI mutex again on this thread, so the mutex has to be
    // recursive.
    case OBJ_REGION: return (HGDIOBJ)(intptr_t)SelectClipRgn(hdc, (HRGN)h);
    case OBJ_BITMAP: {
      Bitmap* b = static_cast<Bitmap*>(o);
      // A bitmap goes only into a memory DC and into one DC at a time. Selecting it again into the
      // DC that owns it is allowed.
      if (dc->type != OBJ_MEMDC || (b->owner && b->owner != dc)) break;
      Bitmap* old = dc->st.bitmap;
      HGDIOBJ prev = swap_in(dc->st.bitmap, b);
      if (b != default_bitmap()) b->owner = dc;
      // This must follow the swap, since settle_owner reads the current bitmap. If old is b
      // itself, it is found there and stays owned.
      if (old != default_bitmap()) settle_owner(dc, old);
      return prev;
    }
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return nullptr;
  Object* o = type == OBJ_PEN ? (Object*)dc->st.pen
              : type == OBJ_BRUSH ? (Object*)dc->st.brush
              : type == OBJ_FONT ? (Object*)dc->st.font
              : type == OBJ_BITMAP ? (Object*)dc->st.bitmap
                                   : nullptr;
  return o ? o->handle : nullptr;
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
  Lock lock(gdi_mutex());
  Object* o = find(ho, 0);
  if (!o || o->type == OBJ_DC || o->type == OBJ_MEMDC || o->type == OBJ_METADC ||
      o->type == OBJ_ENHMETADC)
    return FALSE;
  // Permanent objects report success but stay alive.
  if (o->permanent) return TRUE;
  // The owner is set while the current state or a save of a DC holds the bitmap, so it must be
  // selected out of both before it can be deleted.
  if (o->type == OBJ_BITMAP && static_cast<Bitmap*>(o)->owner) return FALSE;
  meta_forget(ho);
  close_handle(o);
  return TRUE;
}

// ---- Attributes -------------------------------------------------------------

#define DC_ATTRIBUTE(type, get_name, set_name, field, fail, meta_func)                      \
  type WINAPI set_name(HDC hdc, type value) {                                               \
    if (MetaDc* m = find_meta(hdc)) {                                                       \
      type old = meta_old(m, &DcState::field, (type)0);                                     \
      return meta_record(m, meta_func, value, {}) ? old : fail;                             \
    }                                                                                       \
    Lock lock(gdi_mutex());                                                                 \
    Dc* dc = find_dc(hdc);                                                                  \
    if (!dc) return fail;                                                                   \
    type old = dc->st.field;                                                                \
    dc->st.field = value;                                                                   \
    return old;                                                                             \
  }                                                                                         \
  type WINAPI get_name(HDC hdc) {                                                           \
    Lock lock(gdi_mutex());                                                                 \
    Dc* dc = find_dc(hdc);                                                                  \
    return dc ? dc->st.field : fail;                                                        \
  }

// Colours are stored without a range check, and CLR_INVALID reports a handle that names no DC.
DC_ATTRIBUTE(COLORREF, GetTextColor, SetTextColor, text, CLR_INVALID, META_SETTEXTCOLOR)
DC_ATTRIBUTE(COLORREF, GetBkColor, SetBkColor, bk, CLR_INVALID, META_SETBKCOLOR)

namespace {

// Sets a mode of the DC when the value is one of [low, high]; answers the old one, 0 on failure.
int set_mode(HDC hdc, int DcState::*field, int value, int low, int high) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  // Zero can serve as the failure answer because the ranges passed in both start at 1.
  if (!dc || value < low || value > high) return 0;
  int old = dc->st.*field;
  dc->st.*field = value;
  return old;
}

int get_mode(HDC hdc, int DcState::*field) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  return dc ? dc->st.*field : 0;
}

}  // namespace

int WINAPI SetBkMode(HDC hdc, int mode) {
  if (MetaDc* m = find_meta(hdc)) {
    int old = meta_old(m, &DcState::bk_mode, 1);
    return meta_record(m, META_SETBKMODE, {mode}) ? old : 0;
  }
  // The upper limit depends on the display: NEWTRANSPARENT is refused unless the display draws
  // transparently itself.
  return set_mode(hdc, &DcState::bk_mode, mode, TRANSPARENT,
                  display_draws_transparently() ? NEWTRANSPARENT : OPAQUE);
}
int WINAPI GetBkMode(HDC hdc) { return get_mode(hdc, &DcState::bk_mode); }
int WINAPI SetROP2(HDC hdc, int rop2) {
  if (MetaDc* m = find_meta(hdc)) {
    int old = meta_old(m, &DcState::rop2, 1);
    return meta_record(m, META_SETROP2, {rop2}) ? old : 0;
  }
  return set_mode(hdc, &DcState::rop2, rop2, R2_BLACK, R2_WHITE);
}
int WINAPI GetROP2(HDC hdc) { return get_mode(hdc, &DcState::rop2); }

namespace {

BOOL set_point(HDC hdc, POINT DcState::*field, int x, int y, LPPOINT old, bool relative) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc) return FALSE;
  POINT& p = dc->st.*field;
  if (old) *old = p;
  // An offset adds to the point: (3,4) moved by (2,-1) becomes (5,3). The old value has been
  // handed out by then, as p refers to the stored point itself.
  p = relative ? POINT{p.x + x, p.y + y} : POINT{x, y};
  return TRUE;
}

BOOL get_point(HDC hdc, POINT DcState::*field, LPPOINT out) {
  Lock lock(gdi_mutex());
  Dc* dc = find_dc(hdc);
  if (!dc || !out) return FALSE;
  *out = dc->st.*field;
  return TRUE;
}

}  // namespace

BOOL WINAPI SetBrushOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::brush_org, lppt);
    return meta_brush_org(m, x, y);
  }
  return set_point(hdc, &DcState::brush_org, x, y, lppt, false);
}
BOOL WINAPI GetBrushOrgEx(HDC hdc, LPPOINT lppt) { return get_point(hdc, &DcState::brush_org, lppt); }
BOOL WINAPI SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::vp_org, lppt);
    // The record takes y before x, the reverse of the call; the other origin records below do the
    // same.
    return meta_record(m, META_SETVIEWPORTORG, {y, x});
  }
  return set_point(hdc, &DcState::vp_org, x, y, lppt, false);
}
BOOL WINAPI OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::vp_org, lppt);
    return meta_record(m, META_OFFSETVIEWPORTORG, {y, x});
  }
  return set_point(hdc, &DcState::vp_org, x, y, lppt, true);
}
BOOL WINAPI GetViewportOrgEx(HDC hdc, LPPOINT lppoint) { return get_point(hdc, &DcState::vp_org, lppoint); }
// The window origin is subtracted and the viewport origin added: under MM_TEXT, with window (2,1)
// and viewport (5,5), logical (2,1) lands on device (5,5).
BOOL WINAPI SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::win_org, lppt);
    return meta_record(m, META_SETWINDOWORG, {y, x});
  }
  return set_point(hdc, &DcState::win_org, x, y, lppt, false);
}
BOOL WINAPI OffsetWindowOrgEx(HDC hdc, int x, int y, LPPOINT lppt) {
  if (MetaDc* m = find_meta(hdc)) {
    meta_before(m, &DcState::win_org, lppt);
    return meta_record(m, META_OFFSETWINDOWORG, {y, x});
  }
  return set_point(hdc, &DcState::win_org, x, y, lppt, true);
}
BOOL WINAPI GetWindowOrgEx(HDC hdc, LPPOINT lppoint) { return get_point(hdc, &DcState::win_org, lppoint); }
BOOL WINAPI GetCurrentPositionEx(HDC hdc, LPPOINT lppt) { return get_point(hdc, &DcState::pos, lppt); }

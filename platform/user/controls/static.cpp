// The "static" class: text, images, rectangles, frames and etched lines
// (the kind is the low five bits of the style). A static control is
// transparent to the mouse unless SS_NOTIFY, which makes it report clicks,
// double clicks and enabling to the parent.
#include "control_base.h"
#include "control_paint.h"
#include "icon_record.h"

namespace {

struct Static {
  HANDLE image = nullptr;  // STM_SETIMAGE, STM_SETICON
  bool owned = false;      // the control loaded the image itself and frees it
  WPARAM font = 0;
};

DWORD kind_of(HWND hwnd) { return control_style(hwnd) & SS_TYPEMASK; }

// Does the kind show an image of the type? An icon kind shows cursors too.
bool shows(DWORD kind, WPARAM type) {
  switch (kind) {
    case SS_ICON: return type == IMAGE_ICON || type == IMAGE_CURSOR;
    case SS_BITMAP: return type == IMAGE_BITMAP;
    case SS_ENHMETAFILE: return type == IMAGE_ENHMETAFILE;
    default: return false;
  }
}

void notify(HWND hwnd, WORD code) {
  if (control_style(hwnd) & SS_NOTIFY) control_notify(hwnd, code);
}

// The size of the image a kind shows: a bitmap's, or an icon's or cursor's
// own; false for a handle that is no such image.
bool image_size(DWORD kind, HANDLE image, SIZE* size) {
  if (!image) return false;
  if (kind == SS_ICON) {
    const IconRecord* r = icon_record((HICON)image);
    if (r) *size = SIZE{r->width, r->height};
    return r != nullptr;
  }
  BITMAP bm = {};
  if (kind != SS_BITMAP || GetObjectType(image) != OBJ_BITMAP || !GetObjectA(image, sizeof bm, &bm)) return false;
  *size = SIZE{bm.bmWidth, bm.bmHeight};
  return true;
}

// An image control fits its client area to its image, keeping its place.
void fit_image(HWND hwnd, DWORD kind, HANDLE image) {
  SIZE size;
  if (!image_size(kind, image, &size)) return;
  RECT window, client;
  GetWindowRect(hwnd, &window);
  GetClientRect(hwnd, &client);
  SetWindowPos(hwnd, nullptr, 0, 0, size.cx + (window.right - window.left) - client.right,
               size.cy + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// An image control's text names its bitmap or icon among the module's
// resources. A bitmap is the control's own; an icon is shared.
void load_named(HWND hwnd, Static& s, DWORD kind, const CREATESTRUCTA* cs) {
  if ((kind != SS_BITMAP && kind != SS_ICON) || !cs->lpszName) return;
  if (!IS_INTRESOURCE(cs->lpszName) && !*cs->lpszName) return;
  if (kind == SS_BITMAP) {
    s.image = LoadBitmapA(cs->hInstance, cs->lpszName);
    s.owned = s.image != nullptr;
  } else {
    s.image = LoadIconA(cs->hInstance, cs->lpszName);
  }
  fit_image(hwnd, kind, s.image);
}

void free_owned(Static& s) {
  if (s.owned && s.image) DeleteObject(s.image);
  s.owned = false;
}

LRESULT handle(HWND hwnd, Static& s, UINT msg, WPARAM wparam, LPARAM lparam) {
  DWORD kind = kind_of(hwnd);
  switch (msg) {
    case WM_CREATE: load_named(hwnd, s, kind, (const CREATESTRUCTA*)lparam); return 0;
    case WM_NCDESTROY: free_owned(s); break;
    case WM_NCHITTEST: return (control_style(hwnd) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_GETDLGCODE: return DLGC_STATIC;
    case WM_LBUTTONDOWN: notify(hwnd, STN_CLICKED); return 0;
    case WM_LBUTTONDBLCLK: notify(hwnd, STN_DBLCLK); return 0;
    case WM_ENABLE:
      notify(hwnd, wparam ? STN_ENABLE : STN_DISABLE);
      control_redraw(hwnd);
      return 0;
    case WM_PAINT:
      if (kind == SS_OWNERDRAW) {
        PAINTSTRUCT ps;
        control_draw_item(hwnd, ODT_STATIC, ODA_DRAWENTIRE, 0, BeginPaint(hwnd, &ps));
        EndPaint(hwnd, &ps);
      } else {
        static_paint(hwnd, control_style(hwnd), s.font, s.image);
      }
      return 0;
    case WM_SETTEXT: {
      LRESULT r = DefWindowProcA(hwnd, msg, wparam, lparam);
      control_redraw(hwnd);
      return r;
    }
    case WM_SETFONT:
      s.font = wparam;
      if (lparam) control_redraw(hwnd);
      return 0;
    case WM_GETFONT: return (LRESULT)s.font;
    case STM_SETICON:
      lparam = (LPARAM)wparam;
      wparam = IMAGE_ICON;
      [[fallthrough]];
    case STM_SETIMAGE: {
      if (!shows(kind, wparam)) return 0;
      HANDLE old = s.image;
      s.image = (HANDLE)lparam;
      s.owned = false;  // an image the control loaded goes to the caller with the answer
      fit_image(hwnd, kind, s.image);
      control_redraw(hwnd);
      return (LRESULT)old;
    }
    case STM_GETICON:
      wparam = IMAGE_ICON;
      [[fallthrough]];
    case STM_GETIMAGE: return shows(kind, wparam) ? (LRESULT)s.image : 0;
    default: break;
  }
  return DefWindowProcA(hwnd, msg, wparam, lparam);
}

}  // namespace

LRESULT CALLBACK kv_static_proc(HWND hwnd, UINT msg, WPARAM wparam, LPARAM lparam) {
  return control_dispatch<Static>(hwnd, msg, wparam, lparam, handle);
}

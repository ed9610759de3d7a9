// The "static" class: text, images, rectangles, frames and etched lines
// (the kind is the low five bits of the style). A static control is
// transparent to the mouse unless SS_NOTIFY, which makes it report clicks,
// double clicks and enabling to the parent.
#include "control_base.h"
#include "control_paint.h"

namespace {

struct Static {
  HANDLE image = nullptr;  // STM_SETIMAGE, STM_SETICON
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

// UNFINISHED: an SS_ICON or SS_BITMAP control takes its image's size and
// loads the image its text names.
LRESULT handle(HWND hwnd, Static& s, UINT msg, WPARAM wparam, LPARAM lparam) {
  DWORD kind = kind_of(hwnd);
  switch (msg) {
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

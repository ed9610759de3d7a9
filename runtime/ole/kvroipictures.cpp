// The icon box and the result picture of the insert-object dialog, and the
// strip of result pictures they share.
#include "foundation/api/rtentry.h"
#include "ole/api/kvolehimetric.h"
#include "ole/api/kvroiclasslist.h"
#include "ole/api/kvroipictures.h"

namespace {

// The strip stacks seven pictures, so the accepted indexes run from 0 to 6, the limit that
// KvResultImageProc tests.
constexpr int kCells = 7;
constexpr int kIconBoxBytes = 8, kResultBytes = 12;

// One strip serves all result windows. The bitmap is owned here from KvLoadResultImages until
// KvFreeResultImages.
struct Strip {
  HBITMAP bitmap;
  int width, height;  // of one cell
};
Strip g_strip{};
// A window class name can be registered only once per module, so success is remembered and not
// tried again.
bool g_registered_result = false, g_registered_icon = false;

// The extra bytes give each window a slot at offset 0 for its picture or index. The redraw styles
// repaint the whole window on a size change, which keeps the picture centred.
bool register_class(const char* name, WNDPROC proc, int bytes) {
  WNDCLASSA wc{};
  wc.style = CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = proc;
  wc.cbWndExtra = bytes;
  wc.hInstance = rt_lib_instance();
  wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  wc.lpszClassName = name;
  return RegisterClassA(&wc) != 0;
}

// The brush the dialog above the window paints with, or null.
HBRUSH dialog_brush(HWND asked, HWND control, HDC dc) {
  return asked != nullptr ? (HBRUSH)SendMessageA(asked, WM_CTLCOLORDLG, (WPARAM)dc, (LPARAM)control) : nullptr;
}

// BeginPaint and EndPaint run even without a picture, since otherwise the window stays invalid and
// WM_PAINT keeps coming.
void paint_icon(HWND box) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(box, &ps);
  HGLOBAL picture = (HGLOBAL)GetWindowLongA(box, 0);
  const auto* pict = picture ? static_cast<const METAFILEPICT*>(GlobalLock(picture)) : nullptr;
  if (pict != nullptr && pict->hMF != nullptr) {
    RECT client;
    GetClientRect(box, &client);
    const int width = KVOLE_HimetricToPixelsX(dc, pict->xExt), height = KVOLE_HimetricToPixelsY(dc, pict->yExt);
    // The map mode, origin and extent are changed for the metafile only, and RestoreDC takes them
    // back.
    const int saved = SaveDC(dc);
    SetMapMode(dc, pict->mm);
    const int x = (client.right - width) / 2;
    SetViewportOrgEx(dc, x, 0, nullptr);
    // A picture wider than the box has a negative x, which narrows the extent: box 40 and picture
    // 60 give x -10 and extent 50. Box 100 and picture 32 give x 34 and the full 32.
    SetViewportExtEx(dc, x + width < width ? x + width : width, height, nullptr);
    PlayMetaFile(dc, pict->hMF);
    RestoreDC(dc, saved);
  }
  if (pict != nullptr) GlobalUnlock(picture);
  EndPaint(box, &ps);
}

void paint_result(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  const int index = (int)(GetWindowLongA(window, 0) & 0xFFFF);
  if (index != KVROI_RESULT_NONE && g_strip.bitmap != nullptr) {
    RECT r;
    GetClientRect(window, &r);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, g_strip.bitmap);
    // The index picks the cell by its top row: index 2 with cells 16 high copies from row 32.
    BitBlt(dc, (r.left + r.right - g_strip.width) / 2, (r.top + r.bottom - g_strip.height) / 2, g_strip.width,
           g_strip.height, memory, 0, index * g_strip.height, SRCCOPY);
    // The strip must leave the memory context before that is deleted, so that it can be selected
    // again or deleted later.
    SelectObject(memory, old);
    DeleteDC(memory);
  }
  EndPaint(window, &ps);
}

}  // namespace

// A class that failed is tried again at the next call, while one already registered is skipped.
BOOL KvRegisterDialogClasses(void) {
  if (!g_registered_result) g_registered_result = register_class(KVROI_RESULTIMAGE_CLASS, KvResultImageProc, kResultBytes);
  if (!g_registered_result) return FALSE;
  if (!g_registered_icon) g_registered_icon = register_class(KVROI_ICONBOX_CLASS, KvIconBoxProc, kIconBoxBytes);
  return g_registered_icon ? TRUE : FALSE;
}

// The memory block holds only the metafile's handle, so the metafile is deleted before the block.
// Null is ignored.
void KvFreeIconPicture(HGLOBAL picture) {
  if (picture == nullptr) return;
  if (auto* pict = static_cast<METAFILEPICT*>(GlobalLock(picture))) {
    if (pict->hMF != nullptr) DeleteMetaFile(pict->hMF);
    GlobalUnlock(picture);
  }
  GlobalFree(picture);
}

BOOL KvLoadResultImages(HWND page) {
  if (g_strip.bitmap != nullptr) return TRUE;
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  ReleaseDC(nullptr, screen);
  // 72 dpi takes 32325, 96 takes 32326, and 120 or more takes 32327.
  const UINT id = dpi <= 72 ? 32325 : dpi < 120 ? 32326 : 32327;
  COLORREF background = GetSysColor(COLOR_BTNFACE);
  HDC dc = GetDC(page);
  // The dialog's own brush colour replaces the system button colour, so the pictures blend with
  // what the dialog paints.
  if (HBRUSH brush = dialog_brush(GetParent(page), page, dc)) {
    LOGBRUSH shape{};
    if (GetObjectA(brush, sizeof shape, &shape) != 0) background = shape.lbColor;
  }
  ReleaseDC(page, dc);
  g_strip.bitmap = KvLoadBitmapResource(id, nullptr, background, nullptr);
  // The strip stays empty after a failure, so the next call tries again.
  if (g_strip.bitmap == nullptr) return FALSE;
  BITMAP shape{};
  GetObjectA(g_strip.bitmap, sizeof shape, &shape);
  g_strip.width = shape.bmWidth;
  // A bitmap 112 high gives cells of 16.
  g_strip.height = shape.bmHeight / kCells;
  return TRUE;
}

void KvFreeResultImages(void) {
  if (g_strip.bitmap != nullptr) DeleteObject(g_strip.bitmap);
  g_strip = Strip{};
}

LRESULT CALLBACK KvIconBoxProc(HWND box, UINT message, WPARAM word, LPARAM value) {
  switch (message) {
    case WM_CREATE:
      SetWindowLongA(box, 0, 0);
      return 0;
    case WM_ERASEBKGND: {
      // The box sits on a page and the page in the dialog, so the dialog is two parents up.
      HBRUSH brush = dialog_brush(GetParent(GetParent(box)), GetParent(box), (HDC)word);
      if (brush != nullptr) {
        RECT client;
        GetClientRect(box, &client);
        SetBrushOrgEx((HDC)word, 0, 0, nullptr);
        FillRect((HDC)word, &client, brush);
      }
      // Nonzero tells Windows that the background is done, even when the dialog gave no brush.
      return 1;
    }
    case WM_PAINT:
      paint_icon(box);
      return 0;
    case KVROI_PICTURE_SET: {
      const HGLOBAL old = (HGLOBAL)SetWindowLongA(box, 0, (LONG)word);
      InvalidateRect(box, nullptr, TRUE);
      UpdateWindow(box);
      // With a zero value the old picture passes to the caller, who must free it. Otherwise it is
      // freed here and the answer is 0.
      if (value == 0) return (LRESULT)old;
      KvFreeIconPicture(old);
      return 0;
    }
    case KVROI_PICTURE_GET:
      return GetWindowLongA(box, 0);
    case KVROI_ICONBOX_FREE:
      // The slot is cleared as the handle is taken out, so a second request finds null and frees
      // nothing.
      KvFreeIconPicture((HGLOBAL)SetWindowLongA(box, 0, 0));
      return 1;
    default:
      return DefWindowProcA(box, message, word, value);
  }
}

LRESULT CALLBACK KvResultImageProc(HWND window, UINT message, WPARAM word, LPARAM value) {
  switch (message) {
    case WM_CREATE:
      SetWindowLongA(window, 0, KVROI_RESULT_NONE);
      return 0;
    case WM_PAINT:
      paint_result(window);
      return 0;
    case KVROI_PICTURE_SET: {
      const LONG current = GetWindowLongA(window, 0) & 0xFFFF;
      // An index out of range changes nothing and answers the current one.
      if (word > 6 && word != KVROI_RESULT_NONE) return current;
      SetWindowLongA(window, 0, (LONG)word);
      InvalidateRect(window, nullptr, FALSE);
      UpdateWindow(window);
      return current;
    }
    case KVROI_PICTURE_GET:
      return GetWindowLongA(window, 0) & 0xFFFF;
    default:
      return DefWindowProcA(window, message, word, value);
  }
}

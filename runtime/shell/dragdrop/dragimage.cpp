// The drag image of dragged list-view or tree-view items: the image list's
// drag, with the cursor merged into it, shown in the runtime window
// enclosing the window under the pointer while the system cursor hides, and
// left when the pointer is off a drop target.
#include "shell/api/fnactive.h"
#include "fndrag.h"
#include "shell/api/fnrtctx.h"
#include "kvimagelist.h"

namespace {

// Per thread: each session thread drags on its own.
thread_local HWND image_window;  // where the image is shown, none while hidden

// The pointer in window coordinates (frame included) of the window.
POINT pointer_in(HWND window) {
  POINT p;
  GetCursorPos(&p);
  RECT r;
  GetWindowRect(window, &r);
  return POINT{p.x - r.left, p.y - r.top};
}

// The cursor now shown merged into the drag image with its hot spot on the
// image's hot spot.
void merge_cursor(const FN_RTCONTEXT* rt) {
  HCURSOR cursor = GetCursor();
  ICONINFO info{};
  if (!cursor || !GetIconInfo(cursor, &info)) return;
  if (info.hbmMask) DeleteObject(info.hbmMask);
  if (info.hbmColor) DeleteObject(info.hbmColor);
  KV_IMAGELIST list = KVImageList_Create(GetSystemMetrics(SM_CXCURSOR), GetSystemMetrics(SM_CYCURSOR), KVILC_MASK, 1, 0);
  if (KVImageList_ReplaceIcon(list, -1, cursor) >= 0)
    KVImageList_SetDragCursorImage(list, 0, rt->hot_spot.x - (int)info.xHotspot, rt->hot_spot.y - (int)info.yHotspot);
  KVImageList_Destroy(list);
}

void leave() {
  if (!image_window) return;
  KVImageList_DragLeave(image_window);
  image_window = nullptr;
  ShowCursor(TRUE);
}

}  // namespace

void fn_drag_image(HWND window, int32_t state) {
  FN_RTCONTEXT* rt = FN_WndRtContext(window);
  if (!rt || !rt->drag_image_list) return;
  switch (state) {
    case FN_DRAGFB_PREPARE:
      image_window = nullptr;
      if (KVImageList_BeginDrag((KV_IMAGELIST)rt->drag_image_list, 0, rt->hot_spot.x, rt->hot_spot.y)) merge_cursor(rt);
      return;
    case FN_DRAGFB_SHOW:
    case FN_DRAGFB_MOVE: {
      HWND frame = fn_drag_frame(window);
      if (!frame) return;
      if (frame != image_window) {
        leave();
        const POINT p = pointer_in(frame);
        KVImageList_DragEnter(frame, p.x, p.y);
        ShowCursor(FALSE);
        image_window = frame;
        return;
      }
      const POINT p = pointer_in(frame);
      KVImageList_DragMove(p.x, p.y);
      return;
    }
    case FN_DRAGFB_HIDE:
    case FN_DRAGFB_OFF: leave(); return;
    case FN_DRAGFB_END:
      leave();
      KVImageList_EndDrag();
      return;
    default: return;
  }
}

HWND fn_drag_image_shown(void) { return image_window; }

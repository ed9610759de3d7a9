// The script-side drag object of a control: made for what lies under a
// point, released again.
#include "core/api/rzinstance.h"
#include "core/api/rzobjects.h"
#include "core/api/rzwindow.h"
#include "present/api/rzscroll.h"

extern "C" KVEXPORT int16_t KVAPI rzDragObjectCreate(HWND window, int32_t x, int32_t y, void** object,
                                                     int32_t* row) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in || !object || !row) return -5;
  rzRowColFromPoint(in, x, y);
  *row = in->drag_row;
  // With no object recorded the script object stands for the whole control.
  *object = rzCreateObjectInstance(in, in->drag_object, rzObjectColumn(in->drag_object));
  in->drag_row = -1;
  in->drag_object = nullptr;
  return 0;
}

extern "C" KVEXPORT int16_t KVAPI rzDragObjectDestroy(HWND window, void* object) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  if (object) rzReleaseObjectInstance(in->runtime_context, object);
  return 0;
}

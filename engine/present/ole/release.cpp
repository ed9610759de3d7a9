// Releasing the OLE controls of a control's objects: at a row reset,
// retrieval, filter, import, share change and teardown, or only marking
// the objects changed so that their next paint rebuilds their data.
#include "core/api/rzattrs.h"
#include "ole_local.h"

extern "C" int32_t rzOleObjectRelease(RZ_INSTANCE* in, RZ_OLE_OBJ* object, int32_t release) {
  if (!release) {
    object->ole_flags |= RZ_OLE_CHANGED;
    return 0;
  }
  RZ_OLE_INFO* info = in->ole_info;
  for (uint16_t i = 0; object->items && i < object->item_count; ++i) {
    RZ_OLE_ITEM* item = object->items[i];
    if (!item) continue;
    object->ole_flags |= RZ_OLE_DESTROYING;
    if (item->control) {
      if (info && info->active_control == item->control) {
        // The active object's control goes: nothing is active in place.
        info->active_object = nullptr;
        info->active_control = nullptr;
        in->state2 &= ~RZ_SF2_OLE_INPLACE;
      }
      KVROI_ControlDestroy(item->control);
    }
    kvstg_fee(in->pool, item);
    object->ole_flags &= ~RZ_OLE_DESTROYING;
  }
  if (object->items) kvstg_fee(in->pool, object->items);
  object->items = nullptr;
  object->item_count = 0;
  return 0;
}

extern "C" void KVAPI rzOleReset(HWND window, int32_t release) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (in) rzOleResetInstance(in, release);
}

extern "C" void rzOleResetInstance(RZ_INSTANCE* in, int32_t release) {
  if (!(in->state2 & RZ_SF2_HAS_OLE)) return;
  rzForEachObject(
      in, &release,
      [](RZ_INSTANCE* instance, RZ_OBJECT* object, void* argument) {
        return (int)rzOleObjectRelease(instance, reinterpret_cast<RZ_OLE_OBJ*>(object), *static_cast<int32_t*>(argument));
      },
      RZ_OBJ_OLE);
  if (release) in->state2 &= ~RZ_SF2_HAS_OLE;
}

// In-place activation as the object's site and its notification callback
// both report it: the host is told, and the control's OLE state takes the
// active object, its control and the menu negotiation's values.
#include "ole_local.h"
#include "present/api/rzpresent.h"

namespace rzole {

RZ_OLE_INFO* info_of(RZ_INSTANCE* in) {
  if (!in->ole_info) {
    auto* info = static_cast<RZ_OLE_INFO*>(kvstg_alc(in->pool, sizeof(RZ_OLE_INFO), nullptr));
    if (!info) return nullptr;
    *info = RZ_OLE_INFO{};
    in->ole_info = info;
  }
  return in->ole_info;
}

void object_inplace_began(RZ_OLE_OBJ* object) {
  RZ_INSTANCE* in = object->instance;
  rzNotifyHost(in, 0x926);
  if (!rzInstanceIsLive(in)) return;
  RZ_OLE_INFO* info = info_of(in);
  if (!info) return;
  info->active_object = object;
  info->instance = in;
  info->control_window = in->window;
  if (object->item_count) info->active_control = object_control(object);
  in->state2 |= RZ_SF2_OLE_INPLACE;
}

void object_inplace_ended(RZ_OLE_OBJ* object) { rzNotifyHost(object->instance, 0x927); }

int32_t object_menu_count(RZ_OLE_OBJ* object) {
  RZ_INSTANCE* in = object->instance;
  rzNotifyHost(in, 0x928);
  if (!rzInstanceIsLive(in)) return 0;
  const RZ_OLE_INFO* info = info_of(in);
  return info ? info->menu_count : 0;
}

// Stored first, so that the host reads the new handle.
void object_menu_handle(RZ_OLE_OBJ* object, uint32_t handle) {
  RZ_INSTANCE* in = object->instance;
  if (RZ_OLE_INFO* info = info_of(in)) info->menu_handle = handle;
  rzNotifyHost(in, 0x929);
}

}  // namespace rzole

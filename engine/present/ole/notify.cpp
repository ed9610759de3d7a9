// The notification callback every OLE control of an OLE object is made
// with: repaints, in-place activation, the frame, windows, rectangles,
// border space and menus, answered from the object and the control's OLE
// state.
#include "ole_local.h"

extern "C" int32_t KVAPI RZ_ole_control_notify(void* context, KVROI_NOTIFY* notice) {
  auto* object = static_cast<RZ_OLE_OBJ*>(context);
  if (!object || !notice) return 0;
  RZ_INSTANCE* in = object->instance;
  switch (notice->code) {
    case 0:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10: rzole::object_repaint(object); return 0;
    case 18: rzole::object_inplace_began(object); return 0;
    case 19: rzole::object_inplace_ended(object); return 0;
    case 49: notice->window = rzole::object_frame(in); return 0;
    case 50: notice->window = in->window; return 0;
    case 51: notice->window = rzOleFrameWindow(in, in->window); return 0;
    case 52:
    case 53: notice->rect = rzole::object_position(object); return 0;
    case 54: notice->rect = rzole::object_clip(object); return 0;
    case 55: {
      const RZ_OLE_INFO* info = rzole::info_of(in);
      notice->value = info && info->top_level_frame ? 1 : 0;
      return 0;
    }
    case 57:
    case 58: GetClientRect(rzOleFrameWindow(in, in->window), &notice->rect); return 0;
    case 60:
    case 61:
    case 62:
    case 63: return 1;
    case 71: {
      const RECT widths = notice->rect;
      return rzole::object_border_space(object, &widths);
    }
    case 73: notice->value = rzole::object_menu_count(object); return 0;
    case 74: rzole::object_menu_handle(object, (uint32_t)notice->value); return 0;
    case 81: rzOleDeactivate(in->window, 0, 0); return 0;
    case 82:
    case 84: notice->value = (object->h.flags & RZ_OBJF_SIZE_TO_DISPLAY) ? 0 : 1; return 0;
    case 87: notice->value = 1; return 0;
    default: return 0;
  }
}

/* A Rowscriber control's OLE state as the engine keeps it and the runtime's
 * window layer reads and partly writes it (rzOleGetControlInfo): zeroed in
 * the control's pool the first time an OLE object gets its control. Fields
 * in order, 32-bit words but the last. */
#ifndef KV_KVRZOLEINFO_H
#define KV_KVRZOLEINFO_H

#include <stddef.h>
#include <stdint.h>

#include "windows.h"

#ifdef __cplusplus
extern "C" {
#endif

struct RZ_INSTANCE;
struct RZ_OLE_OBJ;

typedef struct RZ_OLE_INFO {
  struct RZ_INSTANCE* instance;
  HWND control_window;
  HWND inplace_window;              /* runtime: the session's MDI client while UI-active */
  struct RZ_OLE_OBJ* active_object; /* the OLE object active in place, or null */
  void* active_control;             /* its OLE control */
  int32_t menu_count;               /* runtime: the host's answer to 0x928 */
  uint32_t menu_handle;             /* the value passed with 0x929: the menu records to fill */
  uint16_t top_level_frame;         /* runtime: the in-place frame is the control window's parent */
} RZ_OLE_INFO;

#ifdef __cplusplus
}
static_assert(offsetof(RZ_OLE_INFO, inplace_window) == 8 && offsetof(RZ_OLE_INFO, menu_count) == 20 &&
                  offsetof(RZ_OLE_INFO, menu_handle) == 24 && offsetof(RZ_OLE_INFO, top_level_frame) == 28,
              "the fields stand where both libraries read them");
#endif

#endif

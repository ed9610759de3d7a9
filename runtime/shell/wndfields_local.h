// The attribute record a window's field reader builds: its control
// record's class data.
#ifndef KV_WNDFIELDS_LOCAL_H
#define KV_WNDFIELDS_LOCAL_H

#include <stdint.h>

typedef struct FN_WNDCLASSDATA {
  const char* menu_name;
  uint32_t window_type;  // the windowtype value: 0 main to 5 mdihelp
  uint32_t window_state; // 0 normal, 1 minimized, 2 maximized
  const char* icon_name;
  int32_t units_per_line, lines_per_page, units_per_column, columns_per_page;
  uint32_t toolbar_visible, toolbar_alignment;
  int32_t toolbar_x, toolbar_y, toolbar_width, toolbar_height;
} FN_WNDCLASSDATA;

static_assert(sizeof(FN_WNDCLASSDATA) == 14 * 4, "14 words");

// Words of a window's run-time record; its own data stands at the front.
constexpr uint32_t kWndRuntimeWords = 30;

#endif

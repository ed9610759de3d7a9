// The attribute record a window's field reader builds: its control
// record's class data.
#ifndef KV_WNDFIELDS_LOCAL_H
#define KV_WNDFIELDS_LOCAL_H

#include <stdint.h>

#include "shell/api/fnctldata.h"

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

// A window type that makes an MDI frame: mdi, mdihelp and any value above
// them; main to response keep their own kinds.
inline bool fn_wnd_type_frame(uint32_t type) { return type >= FN_WND_MDI; }

// The scroll bars a window's kind keeps of its style: a response window
// and an MDI frame have none.
inline uint32_t fn_wnd_kind_bars(const FN_WNDCLASSDATA* data) {
  const uint32_t type = data ? data->window_type : (uint32_t)FN_WND_MAIN;
  return type == FN_WND_RESPONSE || fn_wnd_type_frame(type) ? 0 : (uint32_t)(WS_HSCROLL | WS_VSCROLL);
}

// A window's styles as its kind creates it: a response window has the
// modal frame without sizing border or boxes, and each kind only the bars
// it keeps.
inline void fn_wnd_kind_styles(const FN_WNDCLASSDATA* data, uint32_t* style, uint32_t* ex_style) {
  *style &= fn_wnd_kind_bars(data) | ~(uint32_t)(WS_HSCROLL | WS_VSCROLL);
  if (data && data->window_type == FN_WND_RESPONSE) {
    *ex_style |= WS_EX_DLGMODALFRAME;
    *style &= ~(uint32_t)(WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
  }
}

// Words of a window's run-time record; its own data stands at the front.
constexpr uint32_t kWndRuntimeWords = 30;

#endif

// The record of one static window and what its parts share.
#ifndef KV_STATIC_LOCAL_H
#define KV_STATIC_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "present/api/rzchildwin.h"
#include "windows.h"

// Up to this many bytes of typed text, and a terminating zero.
constexpr uint16_t kTypedMax = 19;

// One per static window, in the owning instance's pool; window long 0
// holds it.
struct RZ_STATIC {
  RZ_INSTANCE* owner;
  KVSTG_POOL* pool;
  KVSTG_SUBPOOL* sub;
  char* text;  // none until the first WM_SETTEXT
  HWND window;
  HFONT font;  // null: the device context's default font
  int32_t width, height;
  HWND dropdown;             // a list or a drop-down child control
  int32_t dropdown_is_child; // the drop-down is a drop-down child control
  uint32_t last_key_time;    // message time of the last typed character
  uint16_t typed_length;
  char typed[kTypedMax + 1];
};

namespace st {

void set_text(RZ_STATIC* st, const char* text);
int32_t get_text(const RZ_STATIC* st, char* buffer, int32_t size);
void paint(RZ_STATIC* st);
void type_ahead(RZ_STATIC* st, unsigned char character);
void toggle_dropdown(RZ_STATIC* st);

}  // namespace st

#endif

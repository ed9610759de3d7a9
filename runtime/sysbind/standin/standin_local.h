/* The stand-in's own parts: the control window it registers and the values
 * its setters keep per control window for their getters. */
#ifndef KV_STANDIN_LOCAL_H
#define KV_STANDIN_LOCAL_H

#include <stdint.h>

#include <string>

#include "windows.h"

/* The control's window class, and the class of the editor inside it. */
#define RTC_CONTROL_CLASS "KVRTC70"
#define RTC_EDITOR_CLASS "KV70RichTextEdit"

/* A value a setter kept: its type, whether it is null, its 32-bit value,
 * and for a text the text itself. */
struct RtcStored {
  uint16_t type;
  bool null;
  uint32_t value;
  std::string text;
};

/* The control window the rich-text exports act on: the window of the
 * call's current object when it is a live control of the stand-in's class,
 * else null. */
HWND rtc_control_window(struct obThis* ctx);
/* Keeps the value under the key for the control window. */
void rtc_store(HWND window, const char* key, const RtcStored& value);
/* The value kept under the key for the control window; false for none. */
bool rtc_stored(HWND window, const char* key, RtcStored* out);

#endif

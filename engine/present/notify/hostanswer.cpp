// The host's side of a notification: the argument block it reads, the
// answer it stores, and the event-flag words naming what it wants.
#include <stdint.h>

#include "core/api/rzwindow.h"
#include "kvrzentries.h"
#include "present/api/rznested.h"
#include "present/api/rznotify.h"

extern "C" KVEXPORT uint32_t* KVAPI rzGetNotifyArgs(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  return in ? reinterpret_cast<uint32_t*>(in->notify_args.words) : nullptr;
}

// A nested report's child enters its own context before the answer is
// stored, and leaves it after.
extern "C" KVEXPORT int16_t KVAPI rzSetRC(HWND window, uint32_t answer) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  RzNestedScope nested(in);
  if (!nested.ok()) return -5;
  in->host_answer = static_cast<int32_t>(answer);
  return 0;
}

extern "C" KVEXPORT int32_t KVAPI rzSetEventFlags(HWND window, uint32_t a, uint32_t b) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return -5;
  in->event_flags[0] = a;
  in->event_flags[1] = b;
  return 0;
}

// The text of the message being told, or "" between messages; the control
// keeps whichever it answers.
extern "C" KVEXPORT const char* KVAPI rzGetMessageText(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return nullptr;
  return in->message_text ? in->message_text : "";
}

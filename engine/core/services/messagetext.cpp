// The text of the message the control is telling its host about.
#include "core/api/rzinstance.h"
#include "kvrzentries.h"
#include "kvstg.h"

// Only a window holding a live instance is read. With no message pending
// the answer is an empty text kept as the instance's message text, so that
// asking again makes no new one and the next message replaces it.
extern "C" KVEXPORT const char* KVAPI rzGetMessageText(HWND window) {
  RZ_INSTANCE* in = rzInstanceFromWindow(window);
  if (!in) return nullptr;
  if (!in->message_text) {
    auto* empty = static_cast<char*>(kvstg_alc(in->pool, 2, in->sub));
    if (!empty) return nullptr;
    empty[0] = empty[1] = 0;
    in->message_text = empty;
  }
  return in->message_text;
}

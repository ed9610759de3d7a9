// Test helper: counts the message boxes shown while it lives and keeps the
// last one's caption, text and style; every box is answered OK.
#ifndef KV_TESTSUPPORT_BOX_WATCH_H
#define KV_TESTSUPPORT_BOX_WATCH_H

#include <string>

#include "kvplat_responder.h"
#include "windows.h"

namespace rztest {

struct BoxWatch {
  int count = 0;
  std::string caption, text;
  UINT style = 0;
  BoxWatch() { kvplat_set_responder(&BoxWatch::answer, this); }
  ~BoxWatch() { kvplat_set_responder(nullptr, nullptr); }
  static int CALLBACK answer(LPCSTR caption, LPCSTR text, UINT type, void* ctx) {
    BoxWatch* w = static_cast<BoxWatch*>(ctx);
    w->count += 1;
    w->caption = caption ? caption : "";
    w->text = text ? text : "";
    w->style = type;
    return IDOK;
  }
};

}  // namespace rztest

#endif

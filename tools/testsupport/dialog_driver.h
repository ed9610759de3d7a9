// Test support: drives an engine dialog through the modal responder. Each
// turn of the loop of the dialog that holds the marker control goes to the
// test's step, which answers as the responder does (click, end, cancel);
// the loops of other windows (message boxes, file dialogs) take their own
// course. After ten turns the dialog is cancelled, so a step that never
// ends it cannot hang the test.
#ifndef KV_TESTSUPPORT_DIALOG_DRIVER_H
#define KV_TESTSUPPORT_DIALOG_DRIVER_H

#include <functional>
#include <utility>

#include "kvplat_responder.h"
#include "windows.h"

namespace kvtest {

struct DialogDriver {
  int marker;
  std::function<int(HWND, LONG_PTR*)> step;
  int turns = 0;
  DialogDriver(int marker_id, std::function<int(HWND, LONG_PTR*)> s) : marker(marker_id), step(std::move(s)) {
    kvplat_set_modal_responder(&DialogDriver::modal, this);
  }
  ~DialogDriver() { kvplat_set_modal_responder(nullptr, nullptr); }
  DialogDriver(const DialogDriver&) = delete;
  DialogDriver& operator=(const DialogDriver&) = delete;
  static int CALLBACK modal(const KVPLAT_MODAL* loop, LONG_PTR* value, void* ctx) {
    auto* d = static_cast<DialogDriver*>(ctx);
    if (loop->kind != KVPLAT_MODAL_DIALOG || !GetDlgItem(loop->hwnd, d->marker)) return KVPLAT_MODAL_PASS;
    if (++d->turns > 10) return KVPLAT_MODAL_CANCEL;
    return d->step(loop->hwnd, value);
  }
};

}  // namespace kvtest

#endif

// What the print job's parts share inside the module: the process-wide
// state of the one job that may run, and the message pump of printing.
#pragma once
#include <atomic>

#include "core/api/rzinstance.h"
#include "windows.h"

namespace rzprint {

// The running job of the process. Its document, device context and
// cancel dialog are held here, outside the instance, so that they are
// released on every way out of the job, also when its control is
// destroyed while the job pumps messages.
struct JobState {
  std::atomic<bool> cancel{false};
  std::atomic<HWND> dialog{nullptr};
  std::atomic<bool> running{false};
  HDC dc = nullptr;          // the printer context the job draws on
  bool own = false;          // the engine's own document (deleted at the end)
  bool started = false;      // StartDoc succeeded and no EndDoc yet
  int saved = 0;             // SaveDC level of a caller's context
};
JobState& job_state();

// Whether the grid lines go to the printer as its pattern rectangles:
// when it draws them and the object has no foreground layer, whose
// objects are to lie over the lines (the printer places its rectangles on
// its own, not in the order of the drawing).
bool pattern_rects(const RZ_INSTANCE* in, HDC printer);

// Takes messages until the queue is empty or the cancel flag is set:
// WM_QUIT sets the flag and is posted again, the cancel dialog gets its
// own messages first.
void pump();

}  // namespace rzprint

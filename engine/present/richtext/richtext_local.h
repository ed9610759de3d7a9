// What the rich-text callbacks share: the instance of a host window, the
// callbacks' run under the control's recovery point, and the exit areas.
#ifndef KV_RICHTEXT_LOCAL_H
#define KV_RICHTEXT_LOCAL_H

#include <stdint.h>

#include "core/api/rzinstance.h"
#include "kvrzrte.h"
#include "present/api/rzrecovery.h"

namespace rzrte {

// The instance of the host window, or null.
inline RZ_INSTANCE* instance(HWND window) { return rzInstanceFromWindow(window); }

// Runs a callback that may let the host run (a notification, a message
// pump) under the control's recovery point: when the host destroyed the
// control meanwhile only the engine's frames are left and the answer is
// `gone`; else the callback's answer.
template <class Serve>
int32_t guarded(RZ_INSTANCE* in, HWND window, int32_t gone, Serve serve) {
  const LRESULT answer = rzRecoveryRun(in, window, [&]() -> LRESULT { return serve(); });
  return answer == -1 && rzInstanceFromWindow(window) != in ? gone : static_cast<int32_t>(answer);
}

// The window is being destroyed: every exit area the library armed for it
// is marked, so that its next check answers 1.
void exit_areas_close(RZ_INSTANCE* in);

// The script object of the next notification's arguments: the notifier
// holds it while the host runs and releases it after; one given before and
// not raised yet is let go.
void hold_argument_object(RZ_INSTANCE* in, void* script);

// The object of the list (linked through the header's next) that shows
// the table column, or null.
RZ_OBJECT* field_for_column(RZ_OBJECT* first, int32_t column);

}  // namespace rzrte

#endif

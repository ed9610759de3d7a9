/* The window layer's message loop: the dispatch handler that pumps one
 * window message at a time for the object manager's dispatch loop, and the
 * loop that installs it. */
#ifndef KV_FNMSGLOOP_H
#define KV_FNMSGLOOP_H

#include <stdint.h>

#include "core/api/obsession.h"
#include "core/api/obtypes.h"

class FN_DISPATCH_HANDLER : public OB_DISPATCH_HANDLER {
 public:
  int32_t KVAPI PumpOneMessage(int* handled, int* exit) override;
  int32_t KVAPI Idle() override { return 0; }
  /* The session whose dispatch loop runs the handler, null while it is not
   * installed. */
  struct obThis* owner() const { return owner_; }
  /* Nonzero: a thread message WM_USER ends the loop. */
  int32_t stop_on_thread_user_message = 0;
};

extern "C" {
/* Takes at most one message of the thread and translates and dispatches it:
 * got := 1 when one was taken; stop := 1 for WM_QUIT and for a pending loop
 * exit of the session. Answers 0. */
OBEXPORT int32_t OBAPI FN_DispatchPump(FN_DISPATCH_HANDLER* handler, int* got, int* stop);
/* Runs a message loop of the session until it is told to stop. */
OBEXPORT void OBAPI FN_AppMessageLoop(struct obThis* ctx);
/* The same for the object manager's session threads; answers 0. */
OBEXPORT int32_t OBAPI FN_RunMessageLoop(struct obThis* ctx);
}

#endif

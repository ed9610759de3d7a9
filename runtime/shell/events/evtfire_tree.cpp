// An event fired on a control and every control below it: the constructor
// and destructor events when a window is made and destroyed, and the events
// that tabs and user objects pass on to what they hold.
#include <string.h>

#include "shell/api/fnactive.h"
#include "shell/views/fntab_local.h"
#include "shell/api/fnwindow.h"
#include "kvsysevents.h"

namespace {

constexpr uint32_t kConstructor = KV_SYSEVT_CONSTRUCTOR;

bool is_custom_user_object(const FN_CTLDATA* rec) {
  return rec->class_id == KV_SYSCLASS_USEROBJECT && rec->class_name && strcmp(rec->class_name, "FNUDO370") == 0;
}

void fire(obThis* C, const FN_CTLDATA* rec, uint32_t event_id) {
  if (rec->object) FN_EvtFireToken(C, rec->object, 0, 0, event_id);
}

}  // namespace

// A tab gets the event, then its pages whose controls exist: the
// constructor only those that have not had it (marked so now), any other
// event only those that have.
void OBAPI FN_EvtFireTree(HWND window, uint32_t event_id) {
  obThis* C = FN_WndRt(window);
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!C || !rec) return;
  if (rec->class_id != KV_SYSCLASS_WINDOW) fire(C, rec, event_id);
  const bool tab = rec->class_id == KV_SYSCLASS_TAB;
  for (FN_CTLDATA* child = rec->first_child; child; child = child->next_sibling) {
    if (!child->window) continue;
    if (tab && fn_is_page(child)) {
      const bool constructed = fn_page_word(child, kFnPageConstructed) != 0;
      if (!fn_page_word(child, kFnPageCreated) || constructed == (event_id == kConstructor)) continue;
      if (event_id == kConstructor) fn_set_page_word(child, kFnPageConstructed, 1);
    }
    if (is_custom_user_object(child) || child->class_id == KV_SYSCLASS_TAB)
      FN_EvtFireTree(child->window, event_id);
    else
      fire(C, child, event_id);
  }
}

// An event fired on a control and every control below it: the constructor
// and destructor events when a window is made and destroyed, and the events
// that tabs and user objects pass on to what they hold.
#include <string.h>

#include "fnactive.h"
#include "fnwindow.h"

namespace {

bool is_custom_user_object(const FN_CTLDATA* rec) {
  return rec->class_id == KV_SYSCLASS_USEROBJECT && rec->class_name && strcmp(rec->class_name, "FNUDO370") == 0;
}

void fire(obThis* C, const FN_CTLDATA* rec, uint32_t event_id) {
  if (rec->object) FN_EvtFireToken(C, rec->object, 0, 0, event_id);
}

}  // namespace

// UNFINISHED: a tab whose pages are made on demand, and the marks of the
// pages that have had their constructor, belong to the tab's own data,
// which comes with the tab control; until then a tab's pages are visited as
// the user objects they are.
void OBAPI FN_EvtFireTree(HWND window, uint32_t event_id) {
  obThis* C = FN_WndRt(window);
  const FN_CTLDATA* rec = FN_CtlFromWnd(window);
  if (!C || !rec) return;
  if (rec->class_id != KV_SYSCLASS_WINDOW) fire(C, rec, event_id);
  for (const FN_CTLDATA* child = rec->first_child; child; child = child->next_sibling) {
    if (!child->window) continue;
    if (is_custom_user_object(child) || child->class_id == KV_SYSCLASS_TAB)
      FN_EvtFireTree(child->window, event_id);
    else
      fire(C, child, event_id);
  }
}

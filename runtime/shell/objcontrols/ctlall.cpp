// The records of all controls of a window, user object or tab, built from
// the object's control array and, with a parent window, made windows; and
// the freeing of a list of records.
#include <string.h>

#include "shell/api/fnactive.h"
#include "fnctlclass.h"
#include "fnuser.h"
#include "shell/api/fnwindow.h"
#include "core/api/obfield.h"
#include "core/api/obinst.h"
#include "core/api/obmgr.h"
#include "shell/attributes/rd_local.h"

namespace {

FN_CTLDATA* const kFailed = (FN_CTLDATA*)-1;

// A failed build: the windows made for it so far, which no record owns
// yet, and its records go.
FN_CTLDATA* failed(obThis* C, FN_CTLDATA* first) {
  for (FN_CTLDATA* rec = first; rec; rec = rec->next_sibling)
    if (rec->window && !FN_CtlFromWnd(rec->window)) DestroyWindow(rec->window);
  FN_CtlFreeAll(C, first);
  return kFailed;
}

}  // namespace

FN_CTLDATA* OBAPI FN_CtlCreateAll(obThis* C, OB_OBJECT* object, HWND parent) {
  if (!object) return nullptr;
  const uint32_t own_class = ob_get_obinst_system_class(C, object) & 0xFFFF;
  const uint32_t field = FN_CtlArrayField(own_class);
  uint32_t count = 0;
  OB_NARRAY* array = field && fn_rd_word(C, object, field) ? ob_get_array_field(C, object, field, &count) : nullptr;
  FN_CTLDATA* first = nullptr;
  FN_CTLDATA* last = nullptr;
  for (uint32_t k = 1; array && k <= count; ++k) {
    const OT_DATA_NODE* item = ob_array_item(C, array, k);
    auto* element = item && !(item->flags & OT_FLAG_NULL) ? (OB_OBJECT*)(uintptr_t)item->value : nullptr;
    if (!element) continue;
    auto* rec = (FN_CTLDATA*)kvstg_alc(ob_pool(C), sizeof(FN_CTLDATA), nullptr);
    if (!rec) return failed(C, first);
    memset(rec, 0, sizeof *rec);
    if (!first) first = rec;
    if (last) last->next_sibling = rec;
    last = rec;
    const uint32_t element_class = ob_get_obinst_system_class(C, element) & 0xFFFF;
    if (!FN_CtlDataInit(C, element, element_class, rec)) return failed(C, first);
    if (!parent) {
      if (element_class == KV_SYSCLASS_TAB || element_class == KV_SYSCLASS_USEROBJECT) {
        FN_CTLDATA* children = FN_CtlCreateAll(C, element, nullptr);
        if (children == kFailed) return failed(C, first);
        rec->first_child = children;
      }
    } else if (!FN_CtlCreate(C, rec, parent)) {
      return failed(C, first);
    }
  }
  if (parent && (own_class == KV_SYSCLASS_WINDOW || own_class == KV_SYSCLASS_USEROBJECT) && !fn_rd_active(C))
    FN_WndShow(C, parent);
  return first;
}

void OBAPI FN_CtlFreeAll(obThis* C, FN_CTLDATA* first) {
  while (first && first != kFailed) {
    FN_CTLDATA* next = first->next_sibling;
    FN_CtlFreeAll(C, first->first_child);
    FN_CtlFree(C, first);
    kvstg_fee(ob_pool(C), first);
    first = next;
  }
}

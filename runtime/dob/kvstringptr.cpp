// Text access of a string holder.
#include "kvstringptr.h"

LPCSTR KVAPI KVStringPtr_Text(const ValuePtr* ptr) {
  if (!ptr || !ptr->p) return nullptr;
  LPCSTR text = nullptr;
  if (FAILED(ptr->p->lpVtbl->GetText(ptr->p, &text))) return nullptr;
  return text;
}

// ValuePtr: a holder of at most one reference to a string value.
#include "valueobject.h"

namespace {

// Manages the single counted string pointer in a ValuePtr, where null means empty. Copy, Attach,
// FromText and the result of Concat overwrite the pointer without releasing it, so their target
// must not own a string yet; Reset, AssignText and Append release the old one first.
IValueString* hold(IValueString* s) {
  if (s) s->lpVtbl->AddRef(s);
  return s;
}

void drop(ValuePtr* self) {
  IValueString* s = self->p;
  // Cleared before Release, so the holder no longer shows the string while it may be destroyed.
  self->p = nullptr;
  if (s) s->lpVtbl->Release(s);
}

// The string self's concatenation with other gives (null on failure).
IValueString* concat(const ValuePtr* self, const ValuePtr* other) {
  // With self empty no new string is made: the result is other's own string with one more
  // reference, or null.
  if (!self->p) return hold(other->p);
  IValueString* joined = nullptr;
  if (FAILED(self->p->lpVtbl->Concat(self->p, other->p, &joined))) return nullptr;
  return joined;
}

}  // namespace

void KVAPI ValuePtr_Copy(ValuePtr* self, const ValuePtr* other) { self->p = hold(other->p); }

void KVAPI ValuePtr_Attach(ValuePtr* self, IValueString* string) { self->p = hold(string); }

void KVAPI ValuePtr_FromText(ValuePtr* self, LPCSTR text) {
  self->p = nullptr;
  CreateString(text, &self->p);
}

void KVAPI ValuePtr_Release(ValuePtr* self) { drop(self); }

void KVAPI ValuePtr_Reset(ValuePtr* self) { drop(self); }

void KVAPI ValuePtr_AssignText(ValuePtr* self, LPCSTR text, ValuePtr* copy) {
  drop(self);
  ValuePtr_FromText(self, text);
  if (copy) ValuePtr_Copy(copy, self);
}

BOOL KVAPI ValuePtr_Equals(const ValuePtr* self, const ValuePtr* other) {
  LONG order = 1;
  // An empty self equals nothing, not even another empty holder.
  if (!self->p || FAILED(self->p->lpVtbl->Compare(self->p, other->p, &order))) return FALSE;
  return order == 0;
}

void KVAPI ValuePtr_Concat(const ValuePtr* self, const ValuePtr* other, ValuePtr* result) {
  result->p = concat(self, other);
}

void KVAPI ValuePtr_Append(ValuePtr* self, const ValuePtr* other, ValuePtr* copy) {
  // Joined before the drop because self's string is an operand. If joining fails, self ends up
  // empty.
  IValueString* joined = concat(self, other);
  drop(self);
  self->p = joined;
  if (copy) ValuePtr_Copy(copy, self);
}

// Definitions of the test objects of values_testing.h.
#include "values_testing.h"

namespace {

// Implements the interface tables of the two test objects and the helpers that read a value
// through its table. An interface pointer can be cast straight to its object because iface is the
// first member of both. CountedItem really counts but is not freed at 0, so its refs can still be
// read afterwards.
ULONG STDMETHODCALLTYPE counted_addref(IUnknown* self) { return ++reinterpret_cast<CountedItem*>(self)->refs; }
ULONG STDMETHODCALLTYPE counted_release(IUnknown* self) { return --reinterpret_cast<CountedItem*>(self)->refs; }
HRESULT STDMETHODCALLTYPE counted_qi(IUnknown* self, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
const IUnknownVtbl kCountedTable = {counted_qi, counted_addref, counted_release};

ForeignString* foreign(IValueString* s) { return reinterpret_cast<ForeignString*>(s); }
HRESULT STDMETHODCALLTYPE f_qi(IValueString*, const IID*, void** out) {
  *out = nullptr;
  return E_NOINTERFACE;
}
// Fills both the AddRef and the Release slot: the lifetime is the test's business, and refs_of
// answers 1 for such a string.
ULONG STDMETHODCALLTYPE f_ref(IValueString*) { return 1; }
HRESULT STDMETHODCALLTYPE f_cmp(IValueString*, IValueString*, LONG*) { return E_FAIL; }
// The pointer is set even when text_hr is a failure, and it stays valid only until text is changed
// or destroyed.
HRESULT STDMETHODCALLTYPE f_text(IValueString* s, LPCSTR* out) {
  *out = foreign(s)->text.c_str();
  return foreign(s)->text_hr;
}
HRESULT STDMETHODCALLTYPE f_size(IValueString* s, ULONG* out) {
  *out = foreign(s)->size;
  return foreign(s)->size_hr;
}
HRESULT STDMETHODCALLTYPE f_char(IValueString*, ULONG, BYTE*) { return E_FAIL; }
HRESULT STDMETHODCALLTYPE f_mid(IValueString*, ULONG, ULONG, IValueString**) { return E_FAIL; }
HRESULT STDMETHODCALLTYPE f_cat(IValueString*, IValueString*, IValueString**) { return E_FAIL; }
HRESULT STDMETHODCALLTYPE f_case(IValueString*, IValueString**) { return E_FAIL; }
HRESULT STDMETHODCALLTYPE f_trim(IValueString*, BYTE, LONG, IValueString**) { return E_FAIL; }
HRESULT STDMETHODCALLTYPE f_find(IValueString*, ULONG, IValueString*, ULONG*) { return E_FAIL; }
// Filled by position, so the order must follow IValueStringVtbl; f_ref, f_cmp and f_case each
// serve two neighbouring slots.
const IValueStringVtbl kForeignTable = {f_qi,  f_ref, f_ref,  f_cmp,  f_cmp,  f_text, f_size,
                                        f_char, f_mid, f_cat, f_case, f_case, f_trim, f_find};

}  // namespace

CountedItem::CountedItem() { iface.lpVtbl = &kCountedTable; }

// size reads the member text, which is declared before it and therefore already built; "abc" gives
// 4.
ForeignString::ForeignString(const char* t) : text(t), size(static_cast<ULONG>(text.size() + 1)) {
  iface.lpVtbl = &kForeignTable;
}

std::string text_of(IValueString* s) {
  LPCSTR t = nullptr;
  if (!s || FAILED(s->lpVtbl->GetText(s, &t))) return "<none>";
  return t;
}

ULONG size_of(IValueString* s) {
  ULONG n = 0;
  s->lpVtbl->GetSize(s, &n);
  return n;
}

LONG refs_of(IUnknown* u) {
  u->lpVtbl->AddRef(u);
  // Release answers the count after its decrement, which is the count before this call: 2 goes to
  // 3 and back to 2.
  return static_cast<LONG>(u->lpVtbl->Release(u));
}

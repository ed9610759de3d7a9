// What the external-access classes share: an automation object over one
// dual interface of KVEXA70.TLB (the class's identifier names the interface
// too), its IUnknown and IDispatch operations, the window it is bound to,
// and the conversions its methods make.
#ifndef KV_EXTACCESS_LOCAL_H
#define KV_EXTACCESS_LOCAL_H

#include <stdint.h>

#include <atomic>
#include <string>

#include "objbase.h"
#include "oleauto.h"
#include "windows.h"

struct ExtAccessObject {
  const void* const* vtbl;
  std::atomic<LONG> refs;
  ITypeInfo* info;  // of the class's interface, null until first needed
  const GUID* clsid;
  uint16_t window_class;  // the system class a bound window must be of; 0: binds none
  HWND window;            // 0 when unbound
};

// A new object of the class with one reference, unbound; null for a class
// that is none of the three or without memory.
ExtAccessObject* extaccess_new(const GUID& clsid);

// The table slots every class begins with.
HRESULT STDMETHODCALLTYPE extaccess_qi(ExtAccessObject* self, const IID* iid, void** out);
ULONG STDMETHODCALLTYPE extaccess_add_ref(ExtAccessObject* self);
ULONG STDMETHODCALLTYPE extaccess_release(ExtAccessObject* self);
HRESULT STDMETHODCALLTYPE extaccess_type_info_count(ExtAccessObject* self, UINT* count);
HRESULT STDMETHODCALLTYPE extaccess_type_info(ExtAccessObject* self, UINT index, LCID lcid, ITypeInfo** out);
HRESULT STDMETHODCALLTYPE extaccess_ids_of_names(ExtAccessObject* self, const IID* iid, LPOLESTR* names, UINT count,
                                                 LCID lcid, DISPID* ids);
HRESULT STDMETHODCALLTYPE extaccess_invoke(ExtAccessObject* self, DISPID id, const IID* iid, LCID lcid, WORD flags,
                                           DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception, UINT* bad_arg);
#define EXTACCESS_DISPATCH_SLOTS                                                                            \
  (const void*)extaccess_qi, (const void*)extaccess_add_ref, (const void*)extaccess_release,                \
      (const void*)extaccess_type_info_count, (const void*)extaccess_type_info,                             \
      (const void*)extaccess_ids_of_names, (const void*)extaccess_invoke

// The tables of the three classes.
extern const void* const kExtAccessSlots[];
extern const void* const kRowscriberAccessSlots[];
extern const void* const kRichTextAccessSlots[];

// The window an access object acts on: the bound handle while it is still
// a live window of this process whose control record is of the object's
// system class, else 0. Checked again on every call.
HWND extaccess_bound(const ExtAccessObject* self);
// Binds the object to the window when it is such a window (true), else
// leaves it unbound (false).
bool extaccess_attach(ExtAccessObject* self, LONG window);
// The window of a script object of the class, else 0.
HWND extaccess_window_of_class(LONG window, uint16_t window_class);

inline HWND extaccess_handle(LONG window) { return (HWND)(intptr_t)window; }
inline VARIANT_BOOL extaccess_flag(bool yes) { return yes ? VARIANT_TRUE : VARIANT_FALSE; }
// Writes the value through the pointer when it is given.
template <typename T, typename V>
inline void extaccess_put(T* out, V value) {
  if (out) *out = (T)value;
}
// A BSTR of the runtime's text; null for an empty or missing text.
BSTR extaccess_bstr(const char* text);
// The runtime's text of a BSTR argument (empty for null); the BSTR stays the
// caller's.
std::string extaccess_text(BSTR text);

#endif
